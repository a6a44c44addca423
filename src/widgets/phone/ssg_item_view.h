// The item-get notice: notices of this form are tasks of one kind, so that a new one stacks
// below those still showing.
#pragma once

#include <cstdint>
#include <string>

#include "widgets/phone/ssg_item_notice.h"

class CAdvEffectSSGItemView : public CSsgItemNotice {
 public:
  static constexpr int32_t kKind = 66;

  CAdvEffectSSGItemView(const std::string& item, const std::string& image, int32_t r, int32_t g,
                        int32_t b, float x, float y, int32_t slide, int32_t fade, int32_t size)
      : CSsgItemNotice(item, image, r, g, b, x, y, slide, fade, size) {
    kind = kKind;
  }
};
