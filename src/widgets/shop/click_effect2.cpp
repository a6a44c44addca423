/*
 * Throws a burst of sparks from random points of a box, then waits out a short life. The
 * constructor does all the throwing and Update only counts down to deletion. Each spark is a task
 * with its own sprite reference, so it can go on flying after the burst is gone.
 */
#include "widgets/shop/click_effect2.h"

#include "base/rand.h"
#include "display/particle/effect_host.h"
#include "display/sprite.h"
#include "display/sprite_host.h"
#include "io/sound_host.h"
#include "widgets/shop/click_effect_sub2.h"
#include "widgets/widget_host.h"

namespace {

// Random within 0..size-1; 0 for an empty side.
float RandomWithin(int32_t size) {
  // Taken before the size test, so an empty side uses up a random number too.
  const uint32_t n = EffectRand().Next();
  if (size <= 0) return 0.0f;
  return static_cast<float>(n % static_cast<uint32_t>(size));
}

}  // namespace

CClickEffect2::CClickEffect2(float x, float y, const std::string& spriteName, int32_t width,
                             int32_t height, float spread)
    : Task(kPriority), x(x), y(y), width(width), height(height), spread(spread) {
  kind = kKind;
  if (g_spriteHost.cache) {
    const int32_t slot = g_spriteHost.cache->Acquire(true, false, false, spriteName);
    sprite = g_spriteHost.cache->Get(slot);
    if (sprite) sprite->centred = true;
  }
  // A spread of 0 would throw the sparks to infinity.
  const float divisor = this->spread == 0.0f ? 1.0f : this->spread;
  const float centreX = x + static_cast<float>(width / 2);
  const float centreY = y + static_cast<float>(height / 2);
  for (int32_t i = 0; i < kSparks; ++i) {
    const float startX = x + RandomWithin(width);
    const float startY = y + RandomWithin(height);
    // Speed grows with distance from the centre: a start 40 dots to its right with a spread of 20
    // moves 2 dots right each update.
    new CClickEffectSub2(startX, startY, (startX - centreX) / divisor,
                         (startY - centreY) / divisor, spriteName);
  }
}

CClickEffect2::~CClickEffect2() {
  if (sprite && g_spriteHost.cache) g_spriteHost.cache->Release(sprite);
}

void CClickEffect2::Update() {
  if (SystemScreenHoldsWidgets()) return;
  if (++lifetime >= kLifetime) delete this;
}
