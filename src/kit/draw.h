// Draw state and draw calls onto the current draw screen.
#pragma once

#include <cstdint>

// Kit blend modes.
enum KitBlendMode : int {
  kBlendNone = 0,             // copy
  kBlendAlpha = 1,            // straight-colour alpha
  kBlendMultiplyAlpha = 11,   // multiply, pulled toward white where the source is transparent
  kBlendPremulAlpha = 17,     // premultiplied over
  kBlendPremulAdd = 18,
  kBlendPremulSub = 19,
  kBlendPremulInvSrc = 20,    // premultiplied inverse of the source colour
};

enum KitDrawMode : int { kDrawNearest = 0, kDrawBilinear = 1 };

struct KitRect {
  int left, top, right, bottom;
};

// Kit 2D vertex: position, colour as straight B, G, R, A bytes, texture coordinates in 0..1.
struct VERTEX2D {
  float x, y, z, rhw;
  uint8_t b, g, r, a;
  float u, v;
};
static_assert(sizeof(VERTEX2D) == 28);

enum KitPrimitive : int { kPrimTriangleList = 4 };

int SetDrawBlendMode(int mode, int param);
int GetDrawBlendMode(int* mode, int* param);
int SetDrawBright(int r, int g, int b);
int GetDrawBright(int* r, int* g, int* b);
// Clips every draw to [left, right) x [top, bottom), within the target.
int SetDrawArea(int left, int top, int right, int bottom);
int GetDrawArea(KitRect* rect);
int SetDrawMode(int mode);
int GetDrawMode();
unsigned int GetColor(int r, int g, int b);

int DrawGraph(int x, int y, int graph, int transFlag);
int DrawRectGraph(int x, int y, int srcX, int srcY, int width, int height, int graph, int transFlag,
                  int turnFlag = 0);
int DrawExtendGraph(int x1, int y1, int x2, int y2, int graph, int transFlag);
int DrawRectExtendGraph(int x1, int y1, int x2, int y2, int srcX, int srcY, int width, int height,
                        int graph, int transFlag);
int DrawRotaGraph(int x, int y, double rate, double angle, int graph, int transFlag,
                  int turnFlag = 0);
int DrawRotaGraph3(int x, int y, int cx, int cy, double rateX, double rateY, double angle,
                   int graph, int transFlag, int turnFlag = 0);
// Corners top-left, top-right, bottom-right, bottom-left.
int DrawModiGraph(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4, int graph,
                  int transFlag);
int DrawRectModiGraph(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4, int srcX,
                      int srcY, int width, int height, int graph, int transFlag);
// Triangle lists textured by a graph; graph -1 (no texture yet) draws nothing.
int DrawPrimitive2D(const VERTEX2D* vertices, int vertexCount, int primitiveType, int graph,
                    int transFlag);
int DrawPrimitiveIndexed2D(const VERTEX2D* vertices, int vertexCount, const uint16_t* indices,
                           int indexCount, int primitiveType, int graph, int transFlag);
int DrawBox(int x1, int y1, int x2, int y2, unsigned int color, int fillFlag);
int DrawLineAA(float x1, float y1, float x2, float y2, unsigned int color, float thickness = 1.0f);
int DrawCircleAA(float x, float y, float radius, int posnum, unsigned int color, int fillFlag);
