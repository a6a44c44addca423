/*
 * Moves, shrinks and fades one sparkle by a fixed step per update until it deletes itself, holding
 * a shared sprite from constructor to destructor.
 */
#include "widgets/gauges/star_effect.h"

#include "base/float_to_int.h"
#include "display/sprite.h"
#include "widgets/gauges/gauge_assets.h"

namespace {

constexpr float kPriority = 7010.0f;
constexpr int32_t kLifeFrames = 25;
constexpr float kShrink = 0.01f;
constexpr float kFade = 0.04f;

}  // namespace

CStarEffect::CStarEffect(float x, float y) : Task(kPriority), x(x), y(y) {
  kind = kStarEffectKind;
  sprite_ = AcquireGaugeSprite(kSmallFlashPicture, false);
}

CStarEffect::~CStarEffect() {
  ReleaseGaugeSprite(sprite_);
}

void CStarEffect::Update() {
  if (GaugesFrozen()) return;
  ++frame;
  // The scale goes down to about 0.75 by frame 25; it is the fade, 25 * 0.04 = 1, that makes the
  // sparkle vanish.
  scaleX -= kShrink;
  scaleY -= kShrink;
  // From the frame count, so that the steps add no rounding: 0 exactly at the last frame.
  alpha = 1.0f - kFade * static_cast<float>(frame);
  x += velocityX;
  y += velocityY;
  // Kept last, as no member may be used afterwards.
  if (frame >= kLifeFrames) delete this;
}

void CStarEffect::Draw() {
  if (!sprite_) return;
  sprite_->SetMotion(motion);
  sprite_->Draw(frame, TruncateToInt(x, kDrawLimit), TruncateToInt(y, kDrawLimit), alpha, scaleX,
                scaleY, 0.0f, 0);
}
