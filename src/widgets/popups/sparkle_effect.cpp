/*
 * Gives the sparkle tasks their sprite, freeze test and draw call; shared_ holds the reference for
 * the task's life, and sprite is a plain pointer taken from it.
 */
#include "widgets/popups/sparkle_effect.h"

#include "base/float_to_int.h"
#include "display/particle/effect_host.h"
#include "display/sprite.h"
#include "widgets/widget_host.h"

namespace {

// Kind of the small effect tasks, which other code finds and deletes by it.
constexpr int32_t kEffectKind = 20;

}  // namespace

CSparkleEffect::CSparkleEffect(float priority, const std::string& spriteName, bool prefixDataFolder)
    : Task(priority), shared_(spriteName, prefixDataFolder) {
  kind = kEffectKind;
  sprite = shared_.Get();
  if (sprite) sprite->centred = true;
}

bool CSparkleEffect::Frozen() {
  return SystemScreenHoldsWidgets();
}

void CSparkleEffect::DrawWithBlend(int32_t blendKind) {
  if (!sprite) return;
  // The sprite may be shared, so the motion is set before each draw in case another user left a
  // different one.
  sprite->SetMotion(motion);
  sprite->Draw(frameCount, TruncateToInt(x), TruncateToInt(y), alpha, scaleX, scaleY, rotation,
               blendKind);
}
