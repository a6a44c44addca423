// The graph table: handles, the back buffer, screens, plain graphs and views.
#include "kit/draw/graph_store.h"

#include <algorithm>
#include <cstring>
#include <deque>

#include "kit/draw/blend.h"
#include "kit/draw/draw_record.h"
#include "kit/draw/texture_levels.h"
#include "kit/graph.h"
#include "kit/mask.h"
#include "kit/system/call_log.h"

namespace {

// A handle is (generation << kIndexBits) | (slot + 1): always positive, and a deleted handle
// goes stale because its slot's generation moves on.
constexpr int kIndexBits = 20;
// The low 20 bits hold slot + 1, the 11 bits above them the generation (1..2047), and the sign bit
// stays clear. Slot 0 in generation 1 gives 0x100001, and in generation 2 it gives 0x200001.
constexpr uint32_t kIndexMask = (1u << kIndexBits) - 1;
constexpr uint32_t kGenerationMask = (1u << (31 - kIndexBits)) - 1;
// Freed slots are reused first in, first out, and only once this many are free, so a handle
// deleted long ago is unlikely to find its old generation back.
constexpr size_t kMinFreeBeforeReuse = 256;
// Limit for each side of screens, plain graphs and the back buffer. At four bytes a pixel the
// largest takes 1 GiB. AddPicture does not apply it.
constexpr int kMaxGraphSide = 16384;
constexpr int kDefaultBackWidth = 640;
constexpr int kDefaultBackHeight = 480;
constexpr uint32_t kOpaqueBlack = 0xFF000000u;

// An empty graph pointer marks a free slot. The generation outlives the graph, which is how old
// handles are told from new ones. Graphs are held by pointer, so a Graph* stays good when the slot
// vector grows, but a Slot& does not.
struct Slot {
  std::unique_ptr<Graph> graph;
  uint32_t generation = 1;
};

// The back buffer lives outside the slots and is reached through DX_SCREEN_BACK, so it has no
// generation and cannot be deleted. An index is in freeSlots exactly while its slot has no graph.
struct GraphTable {
  std::vector<Slot> slots;
  std::deque<uint32_t> freeSlots;
  Graph backBuffer;
  DrawState drawState;
  bool backBufferReady = false;
};

// Built on first use, so it does not depend on the order in which other static objects are
// initialised.
GraphTable& Table() {
  static GraphTable table;
  return table;
}

std::shared_ptr<PixelStore> NewStore(int width, int height, uint32_t fill) {
  auto store = std::make_shared<PixelStore>();
  store->width = width;
  store->height = height;
  store->pixels.assign(static_cast<size_t>(width) * height, fill);
  return store;
}

void ResetBackBuffer(int width, int height) {
  Graph& back = Table().backBuffer;
  // The old store is replaced, not resized, so views made from the earlier back buffer keep their
  // old pixels and size.
  back.store = NewStore(width, height, kOpaqueBlack);
  back.x = back.y = 0;
  back.width = width;
  back.height = height;
  back.isScreen = true;
  back.hasAlpha = false;
  back.isBlendGraph = false;
}

// Creates the default back buffer on first use, together with a draw area that covers it. Code
// that needs either must come through here or CurrentDrawState, not straight through Table().
Graph& BackBuffer() {
  GraphTable& table = Table();
  if (!table.backBufferReady) {
    table.backBufferReady = true;
    ResetBackBuffer(kDefaultBackWidth, kDefaultBackHeight);
    table.drawState.area = {0, 0, kDefaultBackWidth, kDefaultBackHeight};
  }
  return table.backBuffer;
}

bool ValidSize(int width, int height) {
  return width > 0 && height > 0 && width <= kMaxGraphSide && height <= kMaxGraphSide;
}

// Goes row by row because a view may cover only part of each row in its store.
void FillGraph(const Graph& graph, uint32_t value) {
  for (int row = 0; row < graph.height; ++row) {
    std::fill_n(graph.Row(row), graph.width, value);
  }
}

void ResetAreaToTarget() {
  DrawState& state = Table().drawState;
  const Graph* target = FindGraph(state.target);
  // A target that no longer resolves gets an empty area.
  state.area = target ? KitRect{0, 0, target->width, target->height} : KitRect{0, 0, 0, 0};
}

// Takes over the pixels without checking their number, so the caller must supply width * height of
// them.
int AddPicture(int width, int height, PixelBuffer pixels, std::unique_ptr<TextureLevels> levels,
               bool isBlendGraph) {
  auto store = std::make_shared<PixelStore>();
  store->width = width;
  store->height = height;
  store->pixels = std::move(pixels);
  // Ready-made levels are kept only if they match the picture's size, and are then stamped with
  // the store's current version. Others are freed on return, and the picture is still added.
  if (levels && levels->width == width && levels->height == height) {
    levels->version = store->version;
    levels->x = levels->y = 0;
    store->levels = std::move(levels);
  }
  auto graph = std::make_unique<Graph>();
  graph->store = std::move(store);
  graph->width = width;
  graph->height = height;
  graph->isBlendGraph = isBlendGraph;
  return AddGraph(std::move(graph));
}

}  // namespace

// Turns a handle into its graph, or null when it is malformed, deleted or never given out. The
// table keeps ownership, so the pointer must not be used after the graph is deleted.
Graph* FindGraph(int handle) {
  if (handle == DX_SCREEN_BACK) return &BackBuffer();
  if (handle <= 0) return nullptr;
  GraphTable& table = Table();
  const uint32_t index = (static_cast<uint32_t>(handle) & kIndexMask) - 1;
  const uint32_t generation = static_cast<uint32_t>(handle) >> kIndexBits;
  // Low bits of zero wrap the index round to 0xFFFFFFFF, so this one test also rejects handles
  // without a slot number.
  if (index >= table.slots.size()) return nullptr;
  Slot& slot = table.slots[index];
  if (!slot.graph || (slot.generation & kGenerationMask) != generation) return nullptr;
  PixelStore& store = *slot.graph->store;
  // While recorded draws run, a movie keeps the frame it had when they were recorded.
  if (store.source && !DrawRecordReplaying()) store.source->Refresh(store);
  return slot.graph.get();
}

// Takes ownership and returns the new handle, or -1. On failure the graph is destroyed with the
// parameter.
int AddGraph(std::unique_ptr<Graph> graph) {
  if (!graph || !graph->store) return -1;
  GraphTable& table = Table();
  uint32_t index;
  // With 255 free slots the table still grows, and with 256 the oldest free slot is used. Once the
  // index range is used up, even a single free slot is taken.
  if (table.freeSlots.size() >= kMinFreeBeforeReuse || table.slots.size() >= kIndexMask) {
    if (table.freeSlots.empty()) return -1;
    index = table.freeSlots.front();
    table.freeSlots.pop_front();
  } else {
    index = static_cast<uint32_t>(table.slots.size());
    table.slots.emplace_back();
  }
  Slot& slot = table.slots[index];
  slot.graph = std::move(graph);
  // Generation 0 never appears, so no handle is ever 0 or equal to a bare index.
  if ((slot.generation & kGenerationMask) == 0) ++slot.generation;
  // index + 1 keeps the low bits nonzero, and FindGraph subtracts the 1 again.
  return static_cast<int>(((slot.generation & kGenerationMask) << kIndexBits) | (index + 1));
}

int AddPictureGraph(int width, int height, PixelBuffer pixels, bool isBlendGraph) {
  return AddPicture(width, height, std::move(pixels), nullptr, isBlendGraph);
}

int AddPictureGraph(int width, int height, PixelBuffer pixels,
                    std::unique_ptr<TextureLevels> levels) {
  return AddPicture(width, height, std::move(pixels), std::move(levels), false);
}

DrawState& CurrentDrawState() {
  // Makes sure the back buffer and its draw area exist before a caller sees the state.
  BackBuffer();
  return Table().drawState;
}

// Looks the handle up afresh each time, so a target deleted since SetDrawScreen yields null and
// not a dangling pointer.
Graph* CurrentTarget() {
  Graph* target = FindGraph(CurrentDrawState().target);
  return target && target->isScreen ? target : nullptr;
}

int MakeScreen(int width, int height, bool useAlphaChannel) {
  KitLogCall(KitCall::MakeScreen, {double(width), double(height), double(useAlphaChannel)});
  if (!ValidSize(width, height)) return -1;
  auto graph = std::make_unique<Graph>();
  // With alpha the screen starts fully transparent, without it opaque black, the same values
  // ClearNow writes.
  graph->store = NewStore(width, height, useAlphaChannel ? 0u : kOpaqueBlack);
  graph->width = width;
  graph->height = height;
  graph->isScreen = true;
  graph->hasAlpha = useAlphaChannel;
  return AddGraph(std::move(graph));
}

int MakeGraph(int width, int height) {
  KitLogCall(KitCall::MakeGraph, {double(width), double(height)});
  if (!ValidSize(width, height)) return -1;
  auto graph = std::make_unique<Graph>();
  graph->store = NewStore(width, height, 0u);
  graph->width = width;
  graph->height = height;
  return AddGraph(std::move(graph));
}

int SetDrawScreen(int screen) {
  KitLogCall(KitCall::SetDrawScreen, {double(screen)});
  const Graph* graph = FindGraph(screen);
  if (!graph || !graph->isScreen) return -1;
  // Changed only after the checks, so a failed call keeps the old target and area. A successful
  // one replaces any earlier draw area with the whole screen.
  CurrentDrawState().target = screen;
  ResetAreaToTarget();
  return 0;
}

int GetDrawScreen() {
  return CurrentDrawState().target;
}

namespace {

struct ClearArgs {
  int32_t unused[2];
};

// Finds the target itself when it runs, as ClearArgs carries nothing. It fills the entire target,
// whatever the draw area is.
int ClearNow(const ClearArgs&) {
  const Graph* target = CurrentTarget();
  if (!target) return -1;
  FillGraph(*target, target->hasAlpha ? 0u : kOpaqueBlack);
  return 0;
}

}  // namespace

int ClearDrawScreen() {
  KitLogCall(KitCall::ClearDrawScreen, {});
  const Graph* target = CurrentTarget();
  if (!target) return -1;
  // True only when the target spans its entire store, so that no pixel there survives the clear.
  const bool whole = target->x == 0 && target->y == 0 && target->width == target->store->width &&
                     target->height == target->store->height;
  return DrawNowOrLater<ClearArgs, ClearNow>(ClearArgs{}, {}, whole);
}

int GetGraphSize(int graph, int* width, int* height) {
  const Graph* g = FindGraph(graph);
  if (!g) return -1;
  if (width) *width = g->width;
  if (height) *height = g->height;
  return 0;
}

int DeleteGraph(int graph) {
  KitLogCall(KitCall::DeleteGraph, {double(graph)});
  // Zero and negative values are refused here because no slot has such a handle, and the index
  // computed below is valid only for a handle FindGraph accepted.
  if (graph <= 0 || !FindGraph(graph)) return -1;
  GraphTable& table = Table();
  const uint32_t index = (static_cast<uint32_t>(graph) & kIndexMask) - 1;
  Slot& slot = table.slots[index];
  // Recorded draws name graphs by handle: those that read this one run while it is there, and
  // its own run while views that may read them later are left.
  PixelStore& store = *slot.graph->store;
  FlushReadersOf(store);
  // A count above one means that a view or its parent still shares these pixels.
  if (slot.graph->store.use_count() > 1) FlushStore(store);
  slot.graph.reset();  // views hold their own reference to the pixels
  ++slot.generation;
  table.freeSlots.push_back(index);
  return 0;
}

// Turns a graph into a screen by moving it to a new handle without copying pixels. The old handle
// goes stale, so the caller must go on with the returned one.
int TakeGraphAsScreen(int graph) {
  KitLogCall(KitCall::TakeGraphAsScreen, {double(graph)});
  const Graph* found = graph > 0 ? FindGraph(graph) : nullptr;
  // The graph must be the sole owner of its pixels, cover its whole store and have no source that
  // refreshes them. Otherwise drawing on the new screen would show up in other graphs, or a
  // refresh could replace it.
  if (!found || !found->hasAlpha || found->isBlendGraph || found->store.use_count() != 1 ||
      found->store->source || found->x != 0 || found->y != 0 ||
      found->width != found->store->width || found->height != found->store->height) {
    return -1;
  }
  GraphTable& table = Table();
  const uint32_t index = (static_cast<uint32_t>(graph) & kIndexMask) - 1;
  Slot& slot = table.slots[index];
  // Recorded draws that read the old handle run now, while it still names these pixels; the
  // store's own record stays with it.
  FlushReadersOf(*slot.graph->store);
  // The graph leaves the slot before AddGraph runs, which may grow the vector and invalidate the
  // slot reference.
  std::unique_ptr<Graph> taken = std::move(slot.graph);
  ++slot.generation;
  table.freeSlots.push_back(index);
  taken->isScreen = true;
  return AddGraph(std::move(taken));
}

// Makes a view that shares the source's pixels: writes through either show in both, and the pixels
// live until the last graph using them is gone.
int DerivationGraph(int x, int y, int width, int height, int srcGraph) {
  KitLogCall(KitCall::DerivationGraph,
             {double(x), double(y), double(width), double(height), double(srcGraph)});
  const Graph* src = FindGraph(srcGraph);
  // Subtracting on the right avoids overflow in x + width. For a source 100 wide and a view 30
  // wide, x may be at most 70.
  if (!src || width <= 0 || height <= 0 || x < 0 || y < 0 || x > src->width - width ||
      y > src->height - height) {
    return -1;
  }
  auto view = std::make_unique<Graph>();
  view->store = src->store;
  // Offsets are kept relative to the store, so a view at 5 inside a view at 10 starts at 15.
  view->x = src->x + x;
  view->y = src->y + y;
  view->width = width;
  view->height = height;
  // A view of a screen is not a screen itself, so SetDrawScreen refuses it.
  view->isScreen = false;
  view->hasAlpha = src->hasAlpha;
  view->isBlendGraph = src->isBlendGraph;
  return AddGraph(std::move(view));
}

int GetDrawScreenGraph(int x1, int y1, int x2, int y2, int graph) {
  KitLogCall(KitCall::GetDrawScreenGraph,
             {double(x1), double(y1), double(x2), double(y2), double(graph)});
  const Graph* screen = CurrentTarget();
  const Graph* dst = FindGraph(graph);
  if (!screen || !dst) return -1;
  // Recorded draws to the screen must reach its pixels before they are read, and the target's
  // store is told of the write before it is changed directly.
  FlushStore(*screen->store);
  NoteStoreWrite(*dst->store);
  // Screen pixel (x, y) goes to (x - x1, y - y1) of the graph; both sides clip.
  const int left = std::max(x1, 0);
  const int top = std::max(y1, 0);
  // With x1 = -10 and a graph 100 wide, left is 0 and right at most 90, so screen column 0 lands
  // in graph column 10.
  const int right = std::min({x2, screen->width, x1 + dst->width});
  const int bottom = std::min({y2, screen->height, y1 + dst->height});
  if (left >= right || top >= bottom) return 0;
  // Alpha is carried over only when both sides have it. Otherwise each copied pixel is made
  // opaque.
  const uint32_t forceAlpha = (screen->hasAlpha && dst->hasAlpha) ? 0u : kOpaqueBlack;
  std::vector<uint32_t> row(static_cast<size_t>(right - left));
  const bool shared = screen->store == dst->store;
  std::vector<uint32_t> copy;
  // The graph may be a view of this very screen, so the block is saved first, or early rows could
  // overwrite later ones before they are read.
  if (shared) {
    copy.resize(static_cast<size_t>(right - left) * (bottom - top));
    for (int y = top; y < bottom; ++y) {
      std::memcpy(copy.data() + static_cast<size_t>(y - top) * (right - left),
                  screen->Row(y) + left, sizeof(uint32_t) * (right - left));
    }
  }
  for (int y = top; y < bottom; ++y) {
    const uint32_t* from = shared ? copy.data() + static_cast<size_t>(y - top) * (right - left)
                                  : screen->Row(y) + left;
    uint32_t* to = dst->Row(y - y1) + (left - x1);
    if (forceAlpha) {
      for (int i = 0; i < right - left; ++i) to[i] = from[i] | forceAlpha;
    } else {
      std::memcpy(to, from, sizeof(uint32_t) * (right - left));
    }
  }
  return 0;
}

// Reports the colour as straight values, although pixels are stored premultiplied: a stored 64 at
// alpha 128 reads as about 128. Null outputs are skipped, and a point outside the graph gives -1.
int GetPixelGraph(int graph, int x, int y, int* r, int* g, int* b, int* a) {
  const Graph* gr = FindGraphToRead(graph);
  if (!gr || x < 0 || y < 0 || x >= gr->width || y >= gr->height) return -1;
  const uint32_t p = gr->Row(y)[x];
  const uint32_t alpha = PixelA(p);
  auto straight = [alpha](uint32_t c) { return static_cast<int>(PremulToStraight(c, alpha)); };
  if (r) *r = straight(PixelR(p));
  if (g) *g = straight(PixelG(p));
  if (b) *b = straight(PixelB(p));
  if (a) *a = static_cast<int>(alpha);
  return 0;
}

int SetBackBufferSize(int width, int height) {
  if (!ValidSize(width, height)) return -1;
  // Must come before the reset, while recorded draws that read the back buffer can still find its
  // old pixels.
  FlushReadersOf(*BackBuffer().store);
  ResetBackBuffer(width, height);
  // Another screen that is the current target keeps its own draw area.
  if (Table().drawState.target == DX_SCREEN_BACK) ResetAreaToTarget();
  return 0;
}

void InitGraph() {
  GraphTable& table = Table();
  BackBuffer();
  // Records are dropped before the graphs go, since they name graphs by handle.
  DropAllRecords();
  for (size_t i = 0; i < table.slots.size(); ++i) {
    Slot& slot = table.slots[i];
    if (!slot.graph) continue;
    slot.graph.reset();
    // Slots are emptied but stay in the table, because clearing the vector would restart
    // generations at 1 and let old handles match new graphs.
    ++slot.generation;
    table.freeSlots.push_back(static_cast<uint32_t>(i));
  }
  NoteStoreWrite(*table.backBuffer.store);
  FillGraph(table.backBuffer, kOpaqueBlack);
  // Set before the area is reset, which takes its size from the current target. The back buffer
  // keeps the size it had.
  table.drawState.target = DX_SCREEN_BACK;
  ResetAreaToTarget();
  DeleteMaskScreen();
}
