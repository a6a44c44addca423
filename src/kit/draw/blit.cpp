// The 1:1 draws (DrawGraph, DrawRectGraph) and boxes: rows go straight through the blend.
#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>
#include <vector>

#include "kit/draw.h"
#include "kit/draw/blend.h"
#include "kit/draw/draw_record.h"
#include "kit/draw/graph_store.h"
#include "kit/system/call_log.h"

namespace {

// A blend graph holds one grey value and draws as opaque grey.
void ExpandBlendGraphRow(uint32_t* row, int n) {
  for (int i = 0; i < n; ++i) {
    const uint32_t v = PixelR(row[i]);
    row[i] = PackArgb(255, v, v, v);
  }
}

// Draws source columns [srcX, srcX + width) x rows [srcY, srcY + height) of graph with its
// top-left at (x, y); turn mirrors the rectangle horizontally.
int BlitRect(int x, int y, int srcX, int srcY, int width, int height, int graphHandle, bool trans,
             bool turn) {
  const Graph* graph = FindGraph(graphHandle);
  const Graph* target = CurrentTarget();
  if (!graph || !target || width <= 0 || height <= 0) return -1;
  // Keep only source texels inside the graph, then map to target columns.
  const int srcLeft = std::max(srcX, 0);
  const int srcRight = std::min(srcX + width, graph->width);
  const int srcTop = std::max(srcY, 0);
  const int srcBottom = std::min(srcY + height, graph->height);
  if (srcLeft >= srcRight || srcTop >= srcBottom) return 0;
  // Target column of source column sx: no turn x + (sx - srcX); turn x + (srcX + width - 1 - sx).
  int dstLeft, dstRight;
  if (!turn) {
    dstLeft = x + (srcLeft - srcX);
    dstRight = x + (srcRight - srcX);
  } else {
    dstLeft = x + (srcX + width - srcRight);
    dstRight = x + (srcX + width - srcLeft);
  }
  int dstTop = y + (srcTop - srcY);
  int dstBottom = y + (srcBottom - srcY);
  const KitRect& area = CurrentDrawState().area;
  const int left = std::max(dstLeft, area.left);
  const int right = std::min(dstRight, area.right);
  const int top = std::max(dstTop, area.top);
  const int bottom = std::min(dstBottom, area.bottom);
  if (left >= right || top >= bottom) return 0;

  const BlendSetup setup = MakeBlendSetup(trans);
  const int n = right - left;
  // A row is staged in a buffer when it must be rewritten (mirrored, grey) or when the source
  // shares pixels with the target (drawing a screen onto itself).
  const bool sameStore = graph->store == target->store;
  const bool stage = turn || graph->isBlendGraph || sameStore;
  std::vector<uint32_t> staged;
  if (stage) staged.resize(static_cast<size_t>(n) * (sameStore ? bottom - top : 1));
  if (sameStore) {
    // Read every source row before any is written.
    for (int ty = top; ty < bottom; ++ty) {
      const uint32_t* srcRow = graph->Row(ty - y + srcY);
      uint32_t* out = staged.data() + static_cast<size_t>(ty - top) * n;
      if (!turn) {
        std::memcpy(out, srcRow + (left - x + srcX), sizeof(uint32_t) * n);
      } else {
        for (int i = 0; i < n; ++i) out[i] = srcRow[srcX + width - 1 - (left + i - x)];
      }
    }
  }
  for (int ty = top; ty < bottom; ++ty) {
    const uint32_t* srcRow = graph->Row(ty - y + srcY);
    const uint32_t* src;
    if (sameStore) {
      src = staged.data() + static_cast<size_t>(ty - top) * n;
    } else if (turn) {
      for (int i = 0; i < n; ++i) staged[i] = srcRow[srcX + width - 1 - (left + i - x)];
      src = staged.data();
    } else if (graph->isBlendGraph) {
      std::memcpy(staged.data(), srcRow + (left - x + srcX), sizeof(uint32_t) * n);
      src = staged.data();
    } else {
      src = srcRow + (left - x + srcX);
    }
    if (graph->isBlendGraph) ExpandBlendGraphRow(const_cast<uint32_t*>(src), n);
    BlendSpan(target->Row(ty) + left, src, n, setup);
  }
  return 0;
}

void FillRect(const Graph& target, const KitRect& area, int x1, int y1, int x2, int y2,
              uint32_t color, const BlendSetup& setup) {
  const int left = std::max(x1, area.left);
  const int right = std::min(x2, area.right);
  const int top = std::max(y1, area.top);
  const int bottom = std::min(y2, area.bottom);
  if (left >= right || top >= bottom) return;
  for (int ty = top; ty < bottom; ++ty) {
    BlendSolidSpan(target.Row(ty) + left, color, right - left, setup);
  }
}

struct RectArgs {
  int32_t x, y, srcX, srcY, width, height, graph, trans, turn, unused;
};

int DrawRectNow(const RectArgs& a) {
  return BlitRect(a.x, a.y, a.srcX, a.srcY, a.width, a.height, a.graph, a.trans != 0, a.turn != 0);
}

// A blit writes within its rectangle at (x, y), mirrored or not, whatever part of the source it
// finds.
KitRect RectBounds(const RectArgs& a) {
  const auto clamp = [](int64_t v) {
    return static_cast<int>(std::clamp<int64_t>(v, INT32_MIN / 2, INT32_MAX / 2));
  };
  if (a.width <= 0 || a.height <= 0) return {0, 0, 0, 0};
  return {clamp(a.x), clamp(a.y), clamp(int64_t{a.x} + a.width), clamp(int64_t{a.y} + a.height)};
}

// A blit maps its source 1:1 (mirrored or not), so a change inside part of the source lands in
// the same part moved to where that part is drawn.
bool RectSourceDamage(const RectArgs& a, int source, KitRect* rect) {
  if (source != 0) return false;  // the mask
  const int64_t left = std::max<int64_t>(rect->left, a.srcX);
  const int64_t right = std::min<int64_t>(rect->right, int64_t{a.srcX} + a.width);
  const int64_t top = std::max<int64_t>(rect->top, a.srcY);
  const int64_t bottom = std::min<int64_t>(rect->bottom, int64_t{a.srcY} + a.height);
  if (left >= right || top >= bottom) {
    *rect = {0, 0, 0, 0};
    return true;
  }
  const auto clamp = [](int64_t v) {
    return static_cast<int>(std::clamp<int64_t>(v, INT32_MIN / 2, INT32_MAX / 2));
  };
  const int64_t mirror = int64_t{a.x} + a.srcX + a.width;
  const int64_t x0 = a.turn ? mirror - right : a.x + (left - a.srcX);
  const int64_t x1 = a.turn ? mirror - left : a.x + (right - a.srcX);
  *rect = {clamp(x0), clamp(a.y + (top - a.srcY)), clamp(x1), clamp(a.y + (bottom - a.srcY))};
  return true;
}

struct BoxArgs {
  int32_t x1, y1, x2, y2;
  uint32_t color;
  int32_t fill;
};

int DrawBoxNow(const BoxArgs& a) {
  const Graph* target = CurrentTarget();
  if (!target) return -1;
  const int x1 = a.x1, y1 = a.y1, x2 = a.x2, y2 = a.y2;
  const unsigned int color = a.color;
  const uint32_t solid = 0xFF000000u | (color & 0x00FFFFFFu);
  const BlendSetup setup = MakeBlendSetup(true);
  const KitRect& area = CurrentDrawState().area;
  if (a.fill) {
    FillRect(*target, area, x1, y1, x2, y2, solid, setup);
    return 0;
  }
  // The one-pixel frame just inside the rectangle, each pixel drawn once.
  FillRect(*target, area, x1, y1, x2, y1 + 1, solid, setup);
  if (y2 - y1 > 1) FillRect(*target, area, x1, y2 - 1, x2, y2, solid, setup);
  if (y2 - y1 > 2) {
    FillRect(*target, area, x1, y1 + 1, x1 + 1, y2 - 1, solid, setup);
    if (x2 - x1 > 1) FillRect(*target, area, x2 - 1, y1 + 1, x2, y2 - 1, solid, setup);
  }
  return 0;
}

KitRect BoxBounds(const BoxArgs& a) {
  return {a.x1, a.y1, a.x2, a.y2};
}

// A box reads no graph: only its place in the draw order matters.
bool BoxSourceDamage(const BoxArgs&, int, KitRect*) {
  return false;
}

}  // namespace

int DrawGraph(int x, int y, int graph, int transFlag) {
  KitLogCall(KitCall::DrawGraph, {double(x), double(y), double(graph), double(transFlag)});
  const Graph* g = FindGraph(graph);
  if (!g) return -1;
  const bool opaque = (transFlag == 0 || !g->hasAlpha) && !g->isBlendGraph;
  const bool overwrites = x <= 0 && y <= 0 &&
                          DrawOverwritesTarget(x, y, int64_t{x} + g->width,
                                               int64_t{y} + g->height, opaque);
  return DrawNowOrLater<RectArgs, DrawRectNow>(
      {x, y, 0, 0, g->width, g->height, graph, transFlag != 0, 0, 0}, {graph}, overwrites, 0,
      &DrawArgsBounds<RectArgs, RectBounds>, &DrawArgsSourceDamage<RectArgs, RectSourceDamage>);
}

int DrawRectGraph(int x, int y, int srcX, int srcY, int width, int height, int graph, int transFlag,
                  int turnFlag) {
  KitLogCall(KitCall::DrawRectGraph,
             {double(x), double(y), double(srcX), double(srcY), double(width), double(height),
              double(graph), double(transFlag), double(turnFlag)});
  if (!FindGraph(graph) || !CurrentTarget() || width <= 0 || height <= 0) return -1;
  return DrawNowOrLater<RectArgs, DrawRectNow>(
      {x, y, srcX, srcY, width, height, graph, transFlag != 0, turnFlag != 0, 0}, {graph}, false,
      0, &DrawArgsBounds<RectArgs, RectBounds>,
      &DrawArgsSourceDamage<RectArgs, RectSourceDamage>);
}

int DrawBox(int x1, int y1, int x2, int y2, unsigned int color, int fillFlag) {
  KitLogCall(KitCall::DrawBox,
             {double(x1), double(y1), double(x2), double(y2), double(color), double(fillFlag)});
  if (!CurrentTarget()) return -1;
  if (x2 < x1) std::swap(x1, x2);
  if (y2 < y1) std::swap(y1, y2);
  if (x1 == x2 || y1 == y2) return 0;
  const bool overwrites = fillFlag && DrawOverwritesTarget(x1, y1, x2, y2, true);
  return DrawNowOrLater<BoxArgs, DrawBoxNow>({x1, y1, x2, y2, color, fillFlag != 0}, {},
                                             overwrites, 0,
                                             &DrawArgsBounds<BoxArgs, BoxBounds>,
                                             &DrawArgsSourceDamage<BoxArgs, BoxSourceDamage>);
}
