#include "widgets/phone/ssg_item_view2.h"

namespace {

// Comes in 980 to x 300, stays two seconds, leaves 1580 to the left.
constexpr CSsgItemNotice::Look kBannerLook{
    "parts\\ssg\\itemget_syougen.png", 220.0f, 100, 80, 32, 0xFFFFFF, 980, 120, -1580};

}  // namespace

CAdvEffectSSGItemView2::CAdvEffectSSGItemView2(const std::string& item)
    : CSsgItemNotice(item, kBannerLook) {}
