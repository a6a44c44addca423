// The mask screen: its state, the calls that set it, and the coverage it gives each draw.
#include "kit/draw/mask_screen.h"

#include <algorithm>

#include "kit/draw/blend.h"
#include "kit/draw/graph_store.h"
#include "kit/graph.h"
#include "kit/mask.h"

namespace {

// Holds one mask state shared by the whole program, which the setters change and ActiveMask copies
// into a MaskSource with the graph handle resolved to a pointer. MaskCoverage then works from that
// MaskSource alone, one run of pixels in a row at a time. A fresh creation or a deletion resets
// every setting, so the graph and flags have to be set after creation.
struct MaskScreen {
  bool exists = false;
  int width = 0, height = 0;
  int graph = -1;  // -1: blank
  bool reverse = false;
  bool use = false;
};

MaskScreen& TheMask() {
  static MaskScreen mask;
  return mask;
}

}  // namespace

int CreateMaskScreen() {
  MaskScreen& mask = TheMask();
  // A repeated create succeeds but keeps the existing size, graph and flags.
  if (mask.exists) return 0;
  int w = 0, h = 0;
  if (GetGraphSize(DX_SCREEN_BACK, &w, &h) != 0) return -1;
  mask = MaskScreen{};
  mask.exists = true;
  mask.width = w;
  mask.height = h;
  return 0;
}

int DeleteMaskScreen() {
  MaskScreen& mask = TheMask();
  if (!mask.exists) return -1;
  mask = MaskScreen{};
  return 0;
}

int SetMaskScreenGraph(int graph) {
  MaskScreen& mask = TheMask();
  if (!mask.exists || !FindGraph(graph)) return -1;
  mask.graph = graph;
  return 0;
}

// Works with no mask present, but the next fresh CreateMaskScreen clears the flag again.
int SetMaskReverseEffectFlag(int reverse) {
  TheMask().reverse = reverse != 0;
  return 0;
}

int SetUseMaskScreenFlag(int use) {
  MaskScreen& mask = TheMask();
  if (!mask.exists) return -1;
  mask.use = use != 0;
  return 0;
}

MaskSettings GetMaskSettings() {
  const MaskScreen& mask = TheMask();
  MaskSettings settings;
  settings.exists = mask.exists;
  settings.width = mask.width;
  settings.height = mask.height;
  settings.graph = mask.graph;
  settings.reverse = mask.reverse;
  settings.use = mask.use;
  return settings;
}

// Restores all six fields unchecked, even the graph handle, which is looked up only in ActiveMask.
void SetMaskSettings(const MaskSettings& settings) {
  MaskScreen& mask = TheMask();
  mask.exists = settings.exists != 0;
  mask.width = settings.width;
  mask.height = settings.height;
  mask.graph = settings.graph;
  mask.reverse = settings.reverse != 0;
  mask.use = settings.use != 0;
}

bool ActiveMask(MaskSource* out) {
  const MaskScreen& mask = TheMask();
  if (!mask.exists || !mask.use) return false;
  // A mask graph deleted since it was set leaves a blank mask.
  out->graph = mask.graph == -1 ? nullptr : FindGraph(mask.graph);
  out->width = mask.width;
  out->height = mask.height;
  out->reverse = mask.reverse;
  return true;
}

void MaskCoverage(const MaskSource& mask, int x, int y, int n, const uint8_t* other, uint8_t* k) {
  const uint8_t blank = mask.reverse ? 0 : 255;
  const Graph* g = mask.graph;
  // Both stay 0 when there is no graph or the row misses it, so the second fill blanks the whole
  // run.
  int first = 0, last = 0;  // the pixels [first, last) that read the mask graph
  if (g && y >= 0 && y < std::min(mask.height, g->height)) {
    first = std::clamp(-x, 0, n);
    // With x = -3, n = 10 and a mask 5 wide, first is 3 and last is 8. The lower bound of first
    // keeps the range from inverting when the run lies wholly to one side.
    last = std::clamp(std::min(mask.width, g->width) - x, first, n);
  }
  std::fill(k, k + first, blank);
  std::fill(k + last, k + n, blank);
  if (first < last) {
    const uint32_t* row = g->Row(y) + x;
    if (mask.reverse) {
      for (int i = first; i < last; ++i) k[i] = static_cast<uint8_t>(PixelR(row[i]));
    } else {
      for (int i = first; i < last; ++i) k[i] = static_cast<uint8_t>(255 - PixelR(row[i]));
    }
  }
  if (other) {
    // An `other` of 255 leaves k as it is, and 0 clears it.
    for (int i = 0; i < n; ++i) k[i] = static_cast<uint8_t>(Div255(uint32_t{k[i]} * other[i]));
  }
}
