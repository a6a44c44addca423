#include "display/particle/normal_effect.h"

#include "base/float_to_int.h"
#include "display/motion/motion_eval.h"
#include "display/particle/effect_host.h"
#include "display/sprite.h"

CNormalEffect::CNormalEffect(float priority) : Task(priority) {
  kind = kNormalEffectKind;
}

CNormalEffect::~CNormalEffect() {
  if (ownsSprite) delete sprite;
}

void CNormalEffect::Update() {
  if (g_effectHost.systemScreenOpen && *g_effectHost.systemScreenOpen) return;
  ++tick;
  if (!sprite) return;
  sprite->SetMotion(motion);
  if (sprite->kind != kSpriteProfile) return;
  const CSpriteMotion* selected = sprite->CurrentMotion();
  // A profile sprite with no motion to play (none at that index, or one that did not load) has
  // nothing more to show; waiting for its last frame would keep the effect for ever.
  if (!selected || !selected->data) {
    delete this;
    return;
  }
  const MotionData& data = *selected->data;
  if (MotionTickToFrame(tick, data.framesPerSecond) > data.lastFrame) delete this;
}

void CNormalEffect::Draw() {
  if (!sprite) return;
  sprite->SetMotion(motion);
  sprite->Draw(tick, TruncateToInt(x), TruncateToInt(y), alpha, scaleX, scaleY, 0.0f, 0);
}
