// Inside the kit: how graphs, screens and views are stored, and the current draw state.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "kit/default_init_allocator.h"
#include "kit/draw.h"

// Pixels are 32-bit premultiplied ARGB in one word: 0xAARRGGBB.
inline uint32_t PackArgb(uint32_t a, uint32_t r, uint32_t g, uint32_t b) {
  return (a << 24) | (r << 16) | (g << 8) | b;
}
inline uint32_t PixelA(uint32_t p) {
  return p >> 24;
}
inline uint32_t PixelR(uint32_t p) {
  return (p >> 16) & 0xFF;
}
inline uint32_t PixelG(uint32_t p) {
  return (p >> 8) & 0xFF;
}
inline uint32_t PixelB(uint32_t p) {
  return p & 0xFF;
}

struct PixelStore;
struct DrawRecord;     // draws recorded on a screen (draw_record.cpp)
struct TextureLevels;  // halved copies of a large picture (texture_levels.h)

// Something that fills a store's pixels when the store is looked up (a movie puts its frame due
// at the kit clock's time there), so every draw and readback sees the current picture.
class PixelStoreSource {
 public:
  virtual ~PixelStoreSource() = default;
  virtual void Refresh(PixelStore& store) = 0;
};

uint64_t NextContentVersion();

// The backing pixels of a graph; views share it.
struct PixelStore {
  int width = 0;
  int height = 0;
  PixelBuffer pixels;  // width * height, row-major
  std::shared_ptr<PixelStoreSource> source;
  // Names the picture the pixels hold; moves on with every write (draw_record.h).
  uint64_t version = NextContentVersion();
  std::unique_ptr<DrawRecord> record;
  std::unique_ptr<TextureLevels> levels;

  PixelStore();
  ~PixelStore();
  PixelStore(const PixelStore&) = delete;
  PixelStore& operator=(const PixelStore&) = delete;
};

struct Graph {
  std::shared_ptr<PixelStore> store;
  int x = 0, y = 0;           // where this graph's (0, 0) lies in the store
  int width = 0, height = 0;  // size of this graph (a view may be smaller than its store)
  bool isScreen = false;      // may be a draw target
  bool hasAlpha = true;       // false: a screen that keeps alpha 255 everywhere
  bool isBlendGraph = false;  // one grey channel (drawn as opaque grey)

  uint32_t* Row(int row) const {
    return store->pixels.data() + static_cast<size_t>(y + row) * store->width + x;
  }
  int Stride() const { return store->width; }
};

// Looks up a live graph (DX_SCREEN_BACK gives the back buffer); null for a bad handle.
Graph* FindGraph(int handle);
// Registers a graph and returns its handle.
int AddGraph(std::unique_ptr<Graph> graph);
// Registers a picture (not a draw target) over its own pixels, width x height row after row, and
// returns its handle.
int AddPictureGraph(int width, int height, PixelBuffer pixels, bool isBlendGraph);
// The same with the picture's halved copies made with it (MakeTextureLevels), kept with its pixels
// as if a draw had made them.
int AddPictureGraph(int width, int height, PixelBuffer pixels,
                    std::unique_ptr<TextureLevels> levels);

// The current draw state.
struct DrawState {
  int target = -2;  // DX_SCREEN_BACK
  int blendMode = kBlendNone;
  int blendParam = 255;
  int brightR = 255, brightG = 255, brightB = 255;
  int drawMode = kDrawNearest;
  KitRect area{0, 0, 0, 0};  // already clipped to the target
  bool premulLoad = false;
};
DrawState& CurrentDrawState();
// The current target, or null when there is none.
Graph* CurrentTarget();
