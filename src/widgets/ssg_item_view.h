// The least the story needs of the item-get notice until the real one exists: the item, its
// picture, colour and place, shown for a while without drawing; then it goes by itself. Notices
// of this form are tasks of one kind, so that a new one stacks below those still showing.
#pragma once

#include <cstdint>
#include <string>

#include "base/task.h"

class CAdvEffectSSGItemView : public Task {
 public:
  static constexpr int32_t kKind = 66;
  static constexpr int32_t kShowFrames = 180;

  CAdvEffectSSGItemView(const std::string& item, const std::string& image, int32_t r, int32_t g,
                        int32_t b, float x, float y, int32_t slide, int32_t fade, int32_t size)
      : item(item), image(image), r(r), g(g), b(b), x(x), y(y), slide(slide), fade(fade),
        size(size) {
    kind = kKind;
  }
  CAdvEffectSSGItemView(const CAdvEffectSSGItemView&) = delete;
  CAdvEffectSSGItemView& operator=(const CAdvEffectSSGItemView&) = delete;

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
