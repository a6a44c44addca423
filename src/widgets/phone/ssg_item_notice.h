// What the item-get notices share until the real ones exist: the item, its picture, colour and
// place, shown for a while without drawing; then the notice goes by itself.
#pragma once

#include <cstdint>
#include <string>

#include "base/task.h"

class CSsgItemNotice : public Task {
 public:
  static constexpr int32_t kShowFrames = 180;

  CSsgItemNotice(const std::string& item, const std::string& image, int32_t r, int32_t g,
                 int32_t b, float x, float y, int32_t slide, int32_t fade, int32_t size)
      : item(item), image(image), r(r), g(g), b(b), x(x), y(y), slide(slide), fade(fade),
        size(size) {}
  CSsgItemNotice(const CSsgItemNotice&) = delete;
  CSsgItemNotice& operator=(const CSsgItemNotice&) = delete;

  void Update() override {
    if (++counter >= kShowFrames) delete this;
  }
  void Draw() override {}

  std::string item;
  std::string image;
  int32_t r, g, b;
  float x, y;
  int32_t slide, fade, size;
  int32_t counter = 0;
};
