/*
 * Keeps editable pixel images in main memory and hands out the index of a table slot as the
 * handle. Calls that take a handle look it up first and return -1 when the slot is empty or out of
 * range. Pixels are written and read here one at a time, then copied whole into a new graph, which
 * later edits to the soft image do not change.
 */
#include "kit/soft_image.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "kit/draw/draw_record.h"
#include "kit/draw/graph_store.h"
#include "kit/graph.h"
#include "kit/system.h"

namespace {

// Bounds a soft image so a bad size can never ask for gigabytes.
constexpr int kMaxSoftImageSide = 16384;

struct SoftImage {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> pixels;  // straight 0xAARRGGBB, row-major
};

// Slots own their images by pointer, so growing the table does not move an image.
std::vector<std::unique_ptr<SoftImage>>& SoftImages() {
  static std::vector<std::unique_ptr<SoftImage>> images;
  return images;
}

// Null covers both an index outside the table and a slot emptied by deletion.
SoftImage* FindSoftImage(int handle) {
  auto& images = SoftImages();
  if (handle < 0 || handle >= static_cast<int>(images.size())) return nullptr;
  return images[handle].get();
}

// Out-of-range channels saturate instead of spilling into neighbouring bits: 300 becomes 255, -5
// becomes 0.
uint32_t ClampChannel(int v) {
  return static_cast<uint32_t>(std::clamp(v, 0, 255));
}

}  // namespace

int MakeARGB8ColorSoftImage(int width, int height) {
  if (width <= 0 || height <= 0 || width > kMaxSoftImageSide || height > kMaxSoftImageSide) {
    KitLog(kKitLogError, "MakeARGB8ColorSoftImage: bad size %d x %d", width, height);
    return -1;
  }
  auto image = std::make_unique<SoftImage>();
  image->width = width;
  image->height = height;
  image->pixels.assign(static_cast<size_t>(width) * height, 0);
  auto& images = SoftImages();
  // The lowest empty slot is reused: with 0, 1 and 2 made and 1 deleted, the next handle is 1, so
  // an old copy of that handle then reaches the new image.
  auto freeSlot = std::find(images.begin(), images.end(), nullptr);
  if (freeSlot != images.end()) {
    *freeSlot = std::move(image);
    return static_cast<int>(freeSlot - images.begin());
  }
  images.push_back(std::move(image));
  return static_cast<int>(images.size()) - 1;
}

int DrawPixelSoftImage(int softImage, int x, int y, int r, int g, int b, int a) {
  SoftImage* image = FindSoftImage(softImage);
  if (!image || x < 0 || y < 0 || x >= image->width || y >= image->height) return -1;
  image->pixels[static_cast<size_t>(y) * image->width + x] =
      PackArgb(ClampChannel(a), ClampChannel(r), ClampChannel(g), ClampChannel(b));
  return 0;
}

int GetPixelSoftImage(int softImage, int x, int y, int* r, int* g, int* b, int* a) {
  SoftImage* image = FindSoftImage(softImage);
  uint32_t p = 0;
  const bool inside = image && x >= 0 && y >= 0 && x < image->width && y < image->height;
  // Otherwise p stays 0, so a failed read still sets the requested channels to 0.
  if (inside) p = image->pixels[static_cast<size_t>(y) * image->width + x];
  if (r) *r = static_cast<int>(PixelR(p));
  if (g) *g = static_cast<int>(PixelG(p));
  if (b) *b = static_cast<int>(PixelB(p));
  if (a) *a = static_cast<int>(PixelA(p));
  return inside ? 0 : -1;
}

int GetSoftImageSize(int softImage, int* width, int* height) {
  SoftImage* image = FindSoftImage(softImage);
  if (width) *width = image ? image->width : 0;
  if (height) *height = image ? image->height : 0;
  return image ? 0 : -1;
}

int CreateGraphFromSoftImage(int softImage) {
  SoftImage* image = FindSoftImage(softImage);
  if (!image) return -1;
  const int handle = MakeGraph(image->width, image->height);
  Graph* graph = FindGraphToWrite(handle);
  if (!graph) return -1;
  for (int y = 0; y < image->height; ++y) {
    // Copied row by row because the graph has its own stride.
    std::copy_n(image->pixels.data() + static_cast<size_t>(y) * image->width, image->width,
                graph->Row(y));
  }
  return handle;
}

int DeleteSoftImage(int softImage) {
  if (!FindSoftImage(softImage)) return -1;
  // The slot is emptied, not erased, since erasing would shift every later handle.
  SoftImages()[softImage].reset();
  return 0;
}

// Frees all images and restarts handles at 0.
void InitSoftImage() {
  SoftImages().clear();
}
