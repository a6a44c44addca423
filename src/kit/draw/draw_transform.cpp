// The stretched, rotated and free-transform draws of graphs.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <initializer_list>

#include "kit/draw.h"
#include "kit/draw/blend.h"
#include "kit/draw/draw_context.h"
#include "kit/draw/draw_record.h"
#include "kit/draw/graph_store.h"
#include "kit/draw/raster.h"
#include "kit/draw/sampler.h"
#include "kit/system/call_log.h"

namespace {

// Where texel position (s, t) of the source rectangle lands: x = a s + b t + c, y = d s + e t + f.
struct Placement {
  // (a, d) is the target step for one texel to the right, (b, e) the step for one texel down, and
  // (c, f) the place of the image's top left corner.
  double a, b, c, d, e, f;
  RasterPoint At(double s, double t) const { return {a * s + b * t + c, d * s + e * t + f}; }
};

// The target position -> texel map of a placement; false when it flattens the image or is not
// finite.
bool InvertPlacement(const Placement& p, TextureMap* map) {
  // The determinant is the signed area of one texel on the target. A mirrored placement makes it
  // negative and is still drawn; only 0 or a non-finite value is refused.
  const double det = p.a * p.e - p.b * p.d;
  if (det == 0 || !std::isfinite(det)) return false;
  // Solves x = a s + b t + c, y = d s + e t + f for s (u) and t (v). With a = e = 2, b = d = 0 and
  // c = 10, det is 4 and u = 0.5 x - 5, so x = 10 reads texel position 0.
  map->u = {p.e / det, -p.b / det, (p.b * p.f - p.e * p.c) / det};
  map->v = {-p.d / det, p.a / det, (p.d * p.c - p.a * p.f) / det};
  // A tiny determinant can pass the first test and still overflow these quotients, so the results
  // are tested as well.
  for (const AffineFn* fn : {&map->u, &map->v}) {
    if (!std::isfinite(fn->fx) || !std::isfinite(fn->fy) || !std::isfinite(fn->f0)) return false;
  }
  return true;
}

int DrawPlaced(DrawContext& ctx, const Placement& p) {
  if (!ctx.ok) return -1;
  TextureMap map;
  // A size or rate of 0 ends here as a success, unlike a failed context, which returns -1.
  if (!InvertPlacement(p, &map)) return 0;  // nothing to see
  const double w = ctx.src.width, h = ctx.src.height;
  // The corners run round the image from the top left and come from the same placement as the map,
  // so the quad's edges fall on the source's edges.
  const RasterPoint quad[4] = {p.At(0, 0), p.At(w, 0), p.At(w, h), p.At(0, h)};
  DrawTexturedQuad(*ctx.target, ctx.area, quad, map, ctx.src, ctx.drawMode, ctx.setup);
  return 0;
}

// Image point (px, py) at (x, y), scaled by (sx, sy), then turned clockwise by angle; turn first
// mirrors the image about its vertical centre line.
Placement RotatedPlacement(double x, double y, double px, double py, double sx, double sy,
                           double angle, double width, bool turn) {
  // The angle is in radians. With y growing downwards this matrix turns clockwise: at a quarter
  // turn a is about 0 and d is sx, so a step right in the image goes down the target.
  const double cs = std::cos(angle), sn = std::sin(angle);
  Placement p;
  p.a = cs * sx;
  p.b = -sn * sy;
  p.d = sn * sx;
  p.e = cs * sy;
  // Chosen so that At(px, py) gives (x, y) whatever the scale and angle. It needs a, b, d and e
  // already set.
  p.c = x - p.a * px - p.b * py;
  p.f = y - p.d * px - p.e * py;
  // The offsets must take a * width and d * width before a and d change sign. The mirror comes
  // after the anchor is fixed, so with width 100 and px 30 it is column 70 that lands on the
  // anchor; an anchor at half the width stays put.
  if (turn) {  // s -> width - s
    p.c += p.a * width;
    p.f += p.d * width;
    p.a = -p.a;
    p.d = -p.d;
  }
  return p;
}

Placement ExtendPlacement(int x1, int y1, int x2, int y2, int width, int height) {
  Placement p{};
  // The corners may come in either order: x1 = 110, x2 = 10 and width 50 give a = -2, which puts
  // column 0 at 110 and column 50 at 10, mirrored. Subtracting as doubles keeps far apart corners
  // from overflowing int.
  p.a = (double(x2) - x1) / width;
  p.c = x1;
  p.e = (double(y2) - y1) / height;
  p.f = y1;
  return p;
}

int DrawModi(DrawContext& ctx, const int* xy) {
  if (!ctx.ok) return -1;
  const RasterPoint tl{double(xy[0]), double(xy[1])}, tr{double(xy[2]), double(xy[3])};
  const RasterPoint br{double(xy[4]), double(xy[5])}, bl{double(xy[6]), double(xy[7])};
  const double w = ctx.src.width, h = ctx.src.height;
  // Two affine triangles (TL, TR, BR) and (TL, BR, BL), each mapping its corners exactly.
  const RasterPoint first[3] = {tl, tr, br};
  const RasterPoint second[3] = {tl, br, bl};
  const double u1[3] = {0, w, w}, v1[3] = {0, 0, h};
  const double u2[3] = {0, w, 0}, v2[3] = {0, h, h};
  TextureMap m1, m2;
  // Each solve finds the affine function that takes the given texel values at the three corners. A
  // half is drawn only when both its u and its v were found.
  const bool ok1 = SolveAffine(first, u1, &m1.u) && SolveAffine(first, v1, &m1.v);
  const bool ok2 = SolveAffine(second, u2, &m2.u) && SolveAffine(second, v2, &m2.v);
  // The diagonals of a parallelogram share their midpoint, so TL + BR must equal TR + BL: (0,0),
  // (10,0), (15,8), (5,8) passes with 15 = 15 and 8 = 8. The sums are taken in 64 bits because two
  // int coordinates can overflow 32.
  const bool parallelogram = int64_t{xy[0]} + xy[4] == int64_t{xy[2]} + xy[6] &&
                             int64_t{xy[1]} + xy[5] == int64_t{xy[3]} + xy[7];
  if (parallelogram && ok1) {
    // One map serves both halves, so each row goes through in one span.
    const RasterPoint quad[4] = {tl, tr, br, bl};
    DrawTexturedQuad(*ctx.target, ctx.area, quad, m1, ctx.src, ctx.drawMode, ctx.setup);
    return 0;
  }
  // The halves stand alone: if TL, TR and BR lie on one line, the second triangle can still be
  // drawn.
  if (ok1) DrawTexturedTriangle(*ctx.target, ctx.area, first, m1, ctx.src, ctx.drawMode, ctx.setup);
  if (ok2) {
    DrawTexturedTriangle(*ctx.target, ctx.area, second, m2, ctx.src, ctx.drawMode, ctx.setup);
  }
  return 0;
}

enum TransformKind : int32_t { kExtend, kRota, kRota3, kModi };

// The arguments of every transformed draw (no padding: equal draws give equal bytes).
struct TransformArgs {
  // kRota reads rateX for both axes, kRota3 reads both rates, and the other kinds leave all three
  // values 0.
  double rateX, rateY, angle;
  int32_t kind, graph, trans, turn;
  int32_t hasRect, rect[4];
  int32_t xy[8];  // extend: x1, y1, x2, y2; rota: x, y; rota3: x, y, cx, cy; modi: the corners
  // Brings the 32-bit fields to 18, so the struct is 24 + 72 = 96 bytes, a multiple of 8. Without
  // it the compiler would add 4 tail bytes of unspecified content, which would break the byte
  // comparison. Keep the total even when adding a field.
  int32_t unused;
};

// Builds its own context on every run, so whatever a draw needs beyond that context has to travel
// in TransformArgs.
int DrawTransformNow(const TransformArgs& a) {
  DrawContext ctx(a.graph, a.trans, a.hasRect ? a.rect : nullptr);
  if (!ctx.ok) return -1;
  const int* xy = a.xy;
  switch (a.kind) {
    case kExtend:
      return DrawPlaced(ctx, ExtendPlacement(xy[0], xy[1], xy[2], xy[3], ctx.src.width,
                                             ctx.src.height));
    case kRota: {
      // Halved as doubles, so an image 5 wide turns about 2.5 and not about a whole texel.
      const double w = ctx.src.width, h = ctx.src.height;
      return DrawPlaced(ctx, RotatedPlacement(xy[0], xy[1], w / 2, h / 2, a.rateX, a.rateX,
                                              a.angle, w, a.turn != 0));
    }
    case kRota3:
      return DrawPlaced(ctx, RotatedPlacement(xy[0], xy[1], xy[2], xy[3], a.rateX, a.rateY,
                                              a.angle, ctx.src.width, a.turn != 0));
    default:
      return DrawModi(ctx, xy);
  }
}

// Checks the draw as it would run now, then runs or records it. An opaque stretched draw that
// covers the target whole starts the target's record.
int DrawTransform(const TransformArgs& a) {
  // This context serves only the check, so a bad draw returns -1 to the caller at once, even when
  // the drawing itself is put off.
  const DrawContext ctx(a.graph, a.trans, a.hasRect ? a.rect : nullptr);
  if (!ctx.ok) return -1;
  bool overwrites = false;
  if (a.kind == kExtend) {
    const Graph* g = FindGraph(a.graph);
    // Opaque means no source pixel lets the target show through by its alpha: transparency is off
    // or the graph has none. A blend graph never counts. The lookup stands after the ctx.ok test
    // because g is used without a null check.
    const bool opaque = (a.trans == 0 || !g->hasAlpha) && !g->isBlendGraph;
    // Mirrored draws give their corners in reverse, so they are sorted first: x1 = 640, x2 = 0
    // covers 0 to 640. Rotated and free-form draws skip this test and never count as overwriting.
    overwrites = DrawOverwritesTarget(std::min(a.xy[0], a.xy[2]), std::min(a.xy[1], a.xy[3]),
                                      std::max(a.xy[0], a.xy[2]), std::max(a.xy[1], a.xy[3]),
                                      opaque);
  }
  return DrawNowOrLater<TransformArgs, DrawTransformNow>(a, {a.graph}, overwrites);
}

TransformArgs MakeTransformArgs(TransformKind kind, int graph, int transFlag, int turnFlag) {
  // Zeroing every field matters: the slots a kind doesn't use, and the unused field, must hold the
  // same bytes in equal draws. It also leaves hasRect 0, which selects the null rectangle.
  TransformArgs a{};
  a.kind = kind;
  a.graph = graph;
  a.trans = transFlag;
  a.turn = turnFlag;
  return a;
}

void SetRect(TransformArgs& a, int srcX, int srcY, int width, int height) {
  a.hasRect = 1;
  a.rect[0] = srcX;
  a.rect[1] = srcY;
  a.rect[2] = width;
  a.rect[3] = height;
}

void SetCorners(TransformArgs& a, std::initializer_list<int> xy) {
  // There is no bound check, so a list may hold at most the eight values of xy. Slots past its end
  // keep their 0.
  std::copy(xy.begin(), xy.end(), a.xy);
}

}  // namespace

int DrawExtendGraph(int x1, int y1, int x2, int y2, int graph, int transFlag) {
  KitLogCall(KitCall::DrawExtendGraph,
             {double(x1), double(y1), double(x2), double(y2), double(graph), double(transFlag)});
  TransformArgs a = MakeTransformArgs(kExtend, graph, transFlag, 0);
  SetCorners(a, {x1, y1, x2, y2});
  return DrawTransform(a);
}

int DrawRectExtendGraph(int x1, int y1, int x2, int y2, int srcX, int srcY, int width, int height,
                        int graph, int transFlag) {
  KitLogCall(KitCall::DrawRectExtendGraph,
             {double(x1), double(y1), double(x2), double(y2), double(srcX), double(srcY),
              double(width), double(height), double(graph), double(transFlag)});
  TransformArgs a = MakeTransformArgs(kExtend, graph, transFlag, 0);
  SetRect(a, srcX, srcY, width, height);
  SetCorners(a, {x1, y1, x2, y2});
  return DrawTransform(a);
}

int DrawRotaGraph(int x, int y, double rate, double angle, int graph, int transFlag, int turnFlag) {
  KitLogCall(KitCall::DrawRotaGraph, {double(x), double(y), rate, angle, double(graph),
                                      double(transFlag), double(turnFlag)});
  // Refused here because a NaN or infinite rate would otherwise reach InvertPlacement and come
  // back as 0, a success. The call is logged first, so refused calls are logged too.
  if (!std::isfinite(rate) || !std::isfinite(angle)) return -1;
  TransformArgs a = MakeTransformArgs(kRota, graph, transFlag, turnFlag);
  // One rate for both axes keeps the image's proportions.
  a.rateX = a.rateY = rate;
  a.angle = angle;
  SetCorners(a, {x, y});
  return DrawTransform(a);
}

int DrawRotaGraph3(int x, int y, int cx, int cy, double rateX, double rateY, double angle,
                   int graph, int transFlag, int turnFlag) {
  KitLogCall(KitCall::DrawRotaGraph3, {double(x), double(y), double(cx), double(cy), rateX, rateY,
                                       angle, double(graph), double(transFlag), double(turnFlag)});
  if (!std::isfinite(rateX) || !std::isfinite(rateY) || !std::isfinite(angle)) return -1;
  TransformArgs a = MakeTransformArgs(kRota3, graph, transFlag, turnFlag);
  a.rateX = rateX;
  a.rateY = rateY;
  a.angle = angle;
  // (cx, cy) is the image point put at (x, y) and turned about; DrawTransformNow reads the four
  // values in this order.
  SetCorners(a, {x, y, cx, cy});
  return DrawTransform(a);
}

int DrawModiGraph(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4, int graph,
                  int transFlag) {
  KitLogCall(KitCall::DrawModiGraph,
             {double(x1), double(y1), double(x2), double(y2), double(x3), double(y3), double(x4),
              double(y4), double(graph), double(transFlag)});
  TransformArgs a = MakeTransformArgs(kModi, graph, transFlag, 0);
  // The corners go round the image: top left, top right, bottom right, bottom left. Swapping the
  // last two would cross the outline and pull the two triangles apart.
  SetCorners(a, {x1, y1, x2, y2, x3, y3, x4, y4});
  return DrawTransform(a);
}

int DrawRectModiGraph(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4, int srcX,
                      int srcY, int width, int height, int graph, int transFlag) {
  KitLogCall(KitCall::DrawRectModiGraph,
             {double(x1), double(y1), double(x2), double(y2), double(x3), double(y3), double(x4),
              double(y4), double(srcX), double(srcY), double(width), double(height), double(graph),
              double(transFlag)});
  TransformArgs a = MakeTransformArgs(kModi, graph, transFlag, 0);
  // The rectangle picks the source part whose four corners are then pinned to the given points.
  SetRect(a, srcX, srcY, width, height);
  SetCorners(a, {x1, y1, x2, y2, x3, y3, x4, y4});
  return DrawTransform(a);
}
