// The engine's one picture: an image file, a movie, an off-screen screen or a capture, held as one
// kit graph, with the draws every screen object uses. Every draw adds the draw offset of the user
// options to the position it hands to the kit.
#pragma once

#include <cstdint>
#include <string>

struct SurfaceRect {
  int32_t x1, y1, x2, y2;
};

class CSurface {
 public:
  CSurface() = default;
  virtual ~CSurface();
  CSurface(const CSurface&) = delete;
  CSurface& operator=(const CSurface&) = delete;

  // Loads an image or a movie (a path containing ".ogv" or ".mpg" anywhere plays at once; "(a)"
  // anywhere in it takes the right half of each frame as alpha). False, logged, when the file is
  // missing or the kit cannot load it.
  bool Load(bool rightHalfAlpha, bool loop, bool prefixDataFolder, const std::string& fileName);
  // Drops the graph and the soft image; the name and size stay.
  void Release();
  // The alpha (0..255) of one dot of the loaded file, 0 outside it or when the file cannot be read
  // as a soft image. The soft image is read on the first query and kept until Release.
  int32_t GetPixelAlpha(int32_t x, int32_t y);
  // A cleared drawable screen with alpha.
  void CreateScreen(int32_t screenWidth, int32_t screenHeight);
  // Copies the current draw screen, right of and below the draw offset, into a graph.
  void CaptureScreen();

  // x, y top-left (the centre when angle is not 0); alpha 0..255; scales in percent, the scaled
  // image keeping the unscaled one's centre; angle in degrees (scaleY is unused when rotated).
  void Draw(int32_t x, int32_t y, int32_t kind, int32_t alpha, float scaleX = 100.0f,
            float scaleY = 100.0f, double angle = 0.0);
  // Scale factors (1.0 natural), alpha 0..1, blend kind 0; centred keeps the unscaled centre.
  void DrawScaled(float x, float y, float scaleX, float scaleY, float alpha, bool centred);
  // The image centre at (x, y).
  void DrawCentered(float x, float y, float alpha, int32_t kind);
  // Source (x1, y1)-(x2, y2) of the image (null for all of it) into the destination rectangle.
  void DrawRect(const SurfaceRect& destination, const SurfaceRect* source, float alpha,
                int32_t kind);
  // One cell of a columns x rows grid, top-left at (x, y).
  void DrawCell(float x, float y, int32_t column, int32_t row, int32_t columns, int32_t rows,
                float alpha, float scaleX, float scaleY);
  // A source rectangle rotated (radians) and scaled about (centreX, centreY) of that rectangle,
  // which lands on (x, y).
  void DrawRectRotated(int32_t x, int32_t y, const SurfaceRect& source, float angle,
                       int32_t centreX, int32_t centreY, float scaleX, float scaleY, float alpha,
                       int32_t kind);
  // Draws (kind 3) or blends (kind 4 normal, 5 multiply, at ratio 0..1) source into this surface
  // at (x, y). Kind 3 turns a loaded image into a drawable screen first, keeping its content.
  void Compose(const CSurface& source, int32_t x, int32_t y, float ratio, int32_t kind);
  void SetMovieSpeed(float rate);

  std::string name;
  int graph = -1;
  int softImage = -1;
  int32_t width = 1;
  int32_t height = 1;
  bool loaded = false;
  bool movie = false;
  int32_t movieFrames = 0;
  int savedDrawScreen = -1;
  // Where the last Draw put the image, before the draw offset.
  int32_t lastX = 0;
  int32_t lastY = 0;
  int32_t lastWidth = 0;
  int32_t lastHeight = 0;
  int32_t centerX = 0;
  int32_t centerY = 0;

 private:
  void TakeSize();
  void StartMovie(bool loop);
  // Replaces a loaded image's graph by a drawable screen holding the same pixels.
  void MakeDrawable();

  // Set when the soft image could not be read, so later queries do not retry (and log) again.
  bool softImageFailed_ = false;
};

// Draws the main screen (`screenWidth` x `screenHeight`) onto the back buffer, moved by (shiftX,
// shiftY) main-screen dots (the screen quake), makes it the draw screen again and flips; the
// kit's result. A moved screen leaves black where it no longer covers the back buffer.
int PresentScreen(int32_t mainScreen, int32_t screenWidth, int32_t screenHeight,
                  int32_t shiftX = 0, int32_t shiftY = 0);

// The draw offset of the user options (0, 0 before they exist).
// The names of pictures found nowhere, and of pictures found that did not load: each is logged
// once, however often it is loaded.
class NamedNotices;
NamedNotices& MissingPictureNotices();
NamedNotices& BrokenPictureNotices();

int32_t DrawOffsetX();
int32_t DrawOffsetY();
