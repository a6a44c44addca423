// The second item-get notice.
#pragma once

#include "widgets/phone/ssg_item_notice.h"

class CAdvEffectSSGItemView2 : public CSsgItemNotice {
 public:
  using CSsgItemNotice::CSsgItemNotice;
};
