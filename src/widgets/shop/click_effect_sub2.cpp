/*
 * Flies one spark at constant velocity while it shrinks and fades, holding a sprite reference from
 * construction to destruction.
 */
#include "widgets/shop/click_effect_sub2.h"

#include "display/sprite.h"
#include "display/sprite_host.h"
#include "io/sound_host.h"
#include "widgets/widget_host.h"

CClickEffectSub2::CClickEffectSub2(float x, float y, float velocityX, float velocityY,
                                   const std::string& spriteName)
    : Task(kPriority), x(x), y(y), velocityX(velocityX), velocityY(velocityY) {
  kind = kKind;
  if (g_spriteHost.cache) {
    sprite = g_spriteHost.cache->Get(g_spriteHost.cache->Acquire(true, false, false, spriteName));
  }
}

CClickEffectSub2::~CClickEffectSub2() {
  if (sprite && g_spriteHost.cache) g_spriteHost.cache->Release(sprite);
}

void CClickEffectSub2::Update() {
  if (SystemScreenHoldsWidgets()) return;
  ++age;
  // With life 100 alpha loses 0.01 and each scale 0.03 per update, so size and opacity run out
  // together. As the divisor, life must stay above 0 or the spark would not fade away.
  alpha -= 1.0f / static_cast<float>(life);
  scaleX -= scaleBase / static_cast<float>(life);
  scaleY -= scaleBase / static_cast<float>(life);
  x += velocityX;
  y += velocityY;
  if (alpha <= 0.0f) delete this;
}

void CClickEffectSub2::Draw() {
  if (!sprite) return;
  sprite->Draw(age, static_cast<int32_t>(x), static_cast<int32_t>(y), alpha, scaleX, scaleY, 0.0f,
               0);
}
