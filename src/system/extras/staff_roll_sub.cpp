/*
 * Carries one picture up the screen: Update lifts it by its speed each frame and deletes the task
 * once it is past the top, and Draw paints it stretched by its scale.
 */
#include "system/extras/staff_roll_sub.h"

#include <utility>

#include "base/float_to_int.h"
#include "display/surface.h"
#include "system/system_main_links.h"

namespace {

constexpr float kLeaveMargin = 32.0f;

}  // namespace

CStaffRollSub::CStaffRollSub(float x, float y, float scale, float alpha, float speed,
                             std::unique_ptr<CSurface> picture)
    : Task(kPriority), x(x), y(y), scale(scale), alpha(alpha), speed(speed),
      picture(std::move(picture)) {
  kind = kKind;
}

CStaffRollSub::~CStaffRollSub() = default;

void CStaffRollSub::Update() {
  if (SystemScreenOpen()) return;
  y -= speed;
  const float height = picture ? static_cast<float>(picture->height) : 0.0f;
  // A picture 40 high goes once y is below -72; without one the limit is -32. No member may be
  // touched after this line.
  if (y < -height - kLeaveMargin) delete this;
}

void CStaffRollSub::Draw() {
  if (!picture || !picture->loaded) return;
  // Scaling keeps the top left corner: 200 pixels at scale 0.5 from x 700 end at 800.
  const float right = x + static_cast<float>(picture->width) * scale;
  const float bottom = y + static_cast<float>(picture->height) * scale;
  const SurfaceRect destination{TruncateToInt(x, kDrawLimit), TruncateToInt(y, kDrawLimit),
                                TruncateToInt(right, kDrawLimit),
                                TruncateToInt(bottom, kDrawLimit)};
  picture->DrawRect(destination, nullptr, alpha, 0);
}
