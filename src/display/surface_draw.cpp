// Surface draws: plain, scaled, rotated, centred, source rectangles, grid cells and composing one
// surface into another.
#include <algorithm>

#include "base/float_to_int.h"
#include "display/blend_mode.h"
#include "display/surface.h"
#include "kit/draw.h"
#include "kit/filter.h"
#include "kit/graph.h"

namespace {

// Every surface draw passes the kit's transparency flag on.
constexpr int kTrans = 1;

int32_t AlphaByte(float alpha) {
  return TruncateToInt(alpha * 255.0f);
}

// Rectangles far beyond any screen are held at the limit, so their sizes and sums stay in range.
SurfaceRect WithinDrawLimit(const SurfaceRect& r) {
  auto bound = [](int32_t v) { return std::clamp(v, -kDrawLimit, kDrawLimit); };
  return {bound(r.x1), bound(r.y1), bound(r.x2), bound(r.y2)};
}

}  // namespace

void CSurface::Draw(int32_t x, int32_t y, int32_t kind, int32_t alpha, float scaleX, float scaleY,
                    double angle) {
  if (graph == -1 || scaleX == 0.0f || scaleY == 0.0f || alpha <= 0) return;
  SetBlendMode(kind, alpha);
  x = std::clamp(x, -kDrawLimit, kDrawLimit);
  y = std::clamp(y, -kDrawLimit, kDrawLimit);
  lastX = x;
  lastY = y;
  lastWidth = width;
  lastHeight = height;
  const int32_t ox = DrawOffsetX();
  const int32_t oy = DrawOffsetY();
  if (angle != 0.0) {
    // 3.14 rather than pi: rotated pictures sit where the games were laid out against.
    DrawRotaGraph(x + ox, y + oy, scaleX / 100.0, angle * 3.14 / 180.0, graph, kTrans);
    return;
  }
  if (scaleX == 100.0f && scaleY == 100.0f) {
    DrawGraph(x + ox, y + oy, graph, kTrans);
    return;
  }
  const int32_t sw = TruncateToInt(width * scaleX / 100.0f, kDrawLimit);
  const int32_t sh = TruncateToInt(height * scaleY / 100.0f, kDrawLimit);
  const int32_t left = x + centerX - sw / 2;
  const int32_t top = y + centerY - sh / 2;
  lastX = left;
  lastY = top;
  lastWidth = sw;
  lastHeight = sh;
  DrawExtendGraph(left + ox, top + oy, left + ox + sw + 1, top + oy + sh + 1, graph, kTrans);
}

void CSurface::DrawScaled(float x, float y, float scaleX, float scaleY, float alpha, bool centred) {
  if (!loaded) return;
  SetBlendMode(0, AlphaByte(alpha));
  const float w = width * scaleX;
  const float h = height * scaleY;
  int32_t left = TruncateToInt(x, kDrawLimit);
  int32_t top = TruncateToInt(y, kDrawLimit);
  if (centred) {
    left += centerX - TruncateToInt(w * 0.5f, kDrawLimit);
    top += centerY - TruncateToInt(h * 0.5f, kDrawLimit);
  }
  const int32_t ox = DrawOffsetX();
  const int32_t oy = DrawOffsetY();
  DrawExtendGraph(left + ox, top + oy, TruncateToInt(left + w + ox, kDrawLimit),
                  TruncateToInt(top + h + oy, kDrawLimit), graph, kTrans);
}

void CSurface::DrawCentered(float x, float y, float alpha, int32_t kind) {
  if (!loaded) return;
  SetBlendMode(kind, AlphaByte(alpha));
  DrawGraph(TruncateToInt(DrawOffsetX() + x - centerX, kDrawLimit),
            TruncateToInt(DrawOffsetY() + y - centerY, kDrawLimit), graph, kTrans);
}

void CSurface::DrawRect(const SurfaceRect& destination, const SurfaceRect* source, float alpha,
                        int32_t kind) {
  if (!loaded || graph == -1) return;
  SetBlendMode(kind, AlphaByte(alpha));
  const SurfaceRect s = WithinDrawLimit(source ? *source : SurfaceRect{0, 0, width, height});
  const int32_t sw = s.x2 - s.x1;
  const int32_t sh = s.y2 - s.y1;
  const int32_t ox = DrawOffsetX();
  const int32_t oy = DrawOffsetY();
  const SurfaceRect d = WithinDrawLimit(destination);
  if (d.x2 - d.x1 == sw && d.y2 - d.y1 == sh) {
    DrawRectGraph(d.x1 + ox, d.y1 + oy, s.x1, s.y1, sw, sh, graph, kTrans);
  } else {
    DrawRectExtendGraph(d.x1 + ox, d.y1 + oy, d.x2 + ox, d.y2 + oy, s.x1, s.y1, sw, sh, graph,
                        kTrans);
  }
}

void CSurface::DrawCell(float x, float y, int32_t column, int32_t row, int32_t columns,
                        int32_t rows, float alpha, float scaleX, float scaleY) {
  if (columns == 0 || rows == 0) return;
  const int32_t cw = width / columns;
  const int32_t ch = height / rows;
  const SurfaceRect source{column * cw, row * ch, column * cw + cw, row * ch + ch};
  const SurfaceRect destination{TruncateToInt(x, kDrawLimit), TruncateToInt(y, kDrawLimit),
                                TruncateToInt(cw * scaleX + x, kDrawLimit),
                                TruncateToInt(ch * scaleY + y, kDrawLimit)};
  DrawRect(destination, &source, alpha, 0);
}

void CSurface::DrawRectRotated(int32_t x, int32_t y, const SurfaceRect& source, float angle,
                               int32_t centreX, int32_t centreY, float scaleX, float scaleY,
                               float alpha, int32_t kind) {
  if (!loaded || graph == -1) return;
  SetBlendMode(kind, AlphaByte(alpha));
  const int part =
      DerivationGraph(source.x1, source.y1, source.x2 - source.x1, source.y2 - source.y1, graph);
  if (part == -1) return;
  DrawRotaGraph3(x + DrawOffsetX(), y + DrawOffsetY(), centreX, centreY, scaleX, scaleY, angle,
                 part, kTrans);
  DeleteGraph(part);
}

void CSurface::MakeDrawable() {
  // At full draw brightness the copy below gives the picture's own pixels, so the screen takes
  // them over instead where the kit can hand them over; a set brightness tints the copy.
  int brightR = 255, brightG = 255, brightB = 255;
  GetDrawBright(&brightR, &brightG, &brightB);
  int graphWidth = 0, graphHeight = 0;
  GetGraphSize(graph, &graphWidth, &graphHeight);
  if (brightR == 255 && brightG == 255 && brightB == 255 && graphWidth == width &&
      graphHeight == height) {
    const int taken = TakeGraphAsScreen(graph);
    if (taken != -1) {
      graph = taken;
      return;
    }
  }
  const int screen = MakeScreen(width, height, true);
  if (screen == -1) return;
  const int previous = GetDrawScreen();
  SetDrawScreen(screen);
  ClearDrawScreen();
  // An exact copy whatever blend the caller left set, so converting again and again keeps the
  // picture; the kit's blend is put back after.
  int mode = 0, param = 0;
  GetDrawBlendMode(&mode, &param);
  SetDrawBlendMode(kBlendNone, 255);
  DrawGraph(0, 0, graph, kTrans);
  SetDrawBlendMode(mode, param);
  SetDrawScreen(previous);
  DeleteGraph(graph);
  graph = screen;
}

void CSurface::Compose(const CSurface& source, int32_t x, int32_t y, float ratio, int32_t kind) {
  // Without a graph of its own the draw would land on whatever screen is current.
  if (graph == -1) return;
  switch (kind) {
    case 3:
      if (loaded) MakeDrawable();
      savedDrawScreen = GetDrawScreen();
      SetDrawScreen(graph);
      DrawGraph(x, y, source.graph, kTrans);
      SetDrawScreen(savedDrawScreen);
      break;
    case 4:
    case 5:
      GraphBlendRectBlt(graph, source.graph, graph, x, y, x + source.width, y + source.height, 0, 0,
                        x, y, TruncateToInt(ratio * 255.0f),
                        kind == 4 ? kGraphBlendPremulNormalAlpha : kGraphBlendPremulMultiply);
      break;
    default:
      break;
  }
}
