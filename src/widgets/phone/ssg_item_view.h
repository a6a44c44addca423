// The item-get view of SSGITEMADD: a small plate at the right edge, stacked below the plates
// still showing.
#pragma once

#include <cstdint>
#include <string>

#include "widgets/phone/ssg_item_notice.h"

class CAdvEffectSSGItemView : public CSsgItemNotice {
 public:
  static constexpr int32_t kFirstY = 32;
  static constexpr int32_t kStep = 80;

  // `shown`: how many views were on screen before this one.
  CAdvEffectSSGItemView(const std::string& item, int32_t shown);
};
