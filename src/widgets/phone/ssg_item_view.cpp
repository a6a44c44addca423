#include "widgets/phone/ssg_item_view.h"

namespace {

// Comes in 300 to x 980, stays six seconds, goes back out.
CSsgItemNotice::Look PlateLook(int32_t shown) {
  const float y = static_cast<float>(CAdvEffectSSGItemView::kFirstY) +
                  static_cast<float>(CAdvEffectSSGItemView::kStep) * static_cast<float>(shown);
  return {"parts\\ssg\\item_g_base_over.png", y, 80, 10, 16, 0xA02C37, 300, 360, 300};
}

}  // namespace

CAdvEffectSSGItemView::CAdvEffectSSGItemView(const std::string& item, int32_t shown)
    : CSsgItemNotice(item, PlateLook(shown)) {}
