/*
 * Keeps one burst sprite name for the whole program and makes self-contained burst effects from
 * it; the first non-empty name stays.
 */
#include "widgets/gauges/gauge_burst.h"

#include "display/particle/normal_effect.h"
#include "display/sprite.h"
#include "widgets/popups/shared_sprite.h"

namespace {

std::string& BurstName() {
  static std::string name;
  return name;
}

class CGaugeBurst : public CNormalEffect {
 public:
  explicit CGaugeBurst(float priority) : CNormalEffect(priority), shared(BurstName(), true) {
    // Set in the body because `shared` is built after the base class; the member's reference has
    // to last as long as this pointer is used.
    sprite = shared.Get();
  }
  int32_t GetSize() override { return sizeof(*this); }

  SharedSprite shared;
};

}  // namespace

void NameGaugeBurstSprite(const std::string& name) {
  if (BurstName().empty()) BurstName() = name;
}

const std::string& GaugeBurstSpriteName() {
  return BurstName();
}

void SpawnGaugeBurst(float x, float y, int32_t motion, float scale, float priority) {
  if (BurstName().empty()) return;
  auto* burst = new CGaugeBurst(priority);
  if (!burst) return;
  if (!burst->sprite || burst->sprite->kind != kSpriteProfile) {
    delete burst;
    return;
  }
  burst->x = x;
  burst->y = y;
  burst->motion = motion;
  burst->scaleX = burst->scaleY = scale;
}
