// The item-get view of SSGITEMADD2: a large banner that crosses the screen from right to left,
// resting in the middle for two seconds.
#pragma once

#include <string>

#include "widgets/phone/ssg_item_notice.h"

class CAdvEffectSSGItemView2 : public CSsgItemNotice {
 public:
  explicit CAdvEffectSSGItemView2(const std::string& item);
};
