/*
 * Animates what a hit leaves behind, each effect counting its own frames and deleting itself once
 * timer passes duration. The drop makes the burst and the droplet; a droplet that ends on the
 * screen makes a drip that slides down it, and the drop's Land makes the drip tied to a layer.
 * Their sprite pointers lead into the shared assets, so each effect holds those for as long as it
 * lives. Under a system screen Update returns before counting, which freezes the effects in place.
 */
#include "widgets/watergun/water_splashes.h"

#include "base/rand.h"
#include "base/sine_table.h"
#include "display/particle/effect_host.h"
#include "widgets/watergun/water_proof.h"
#include "widgets/widget_host.h"

namespace {

constexpr float kScreenEffectPriority = 4500.0f;
constexpr float kLayerDripPriority = 3165.0f;

void DrawSprite(CSprite* sprite, float x, float y, float alpha, float scaleX, float scaleY) {
  if (!sprite) return;
  sprite->Draw(0, static_cast<int32_t>(x), static_cast<int32_t>(y), alpha, scaleX, scaleY, 0.0f,
               0);
}

}  // namespace

CWaterCrash::CWaterCrash(WaterGunAssetsPtr shared, CSprite* burst, float atX, float atY,
                         int32_t frames)
    : Task(kScreenEffectPriority),
      x(atX),
      y(atY),
      duration(frames),
      sprite(burst),
      assets(std::move(shared)) {
  kind = kWaterEffectKind;
}

void CWaterCrash::Update() {
  if (WaterGunHeld()) return;
  const int32_t t = ++timer;
  const float f = WaterEase(t, duration);
  // Grows towards 2.0 while fading out: at frame 5 of 15 the ease is 65 / 120, so the scale is
  // about 1.13 and the alpha 0.46.
  scaleX = scaleY = 0.1f + 1.9f * f;
  alpha = 1.0f - f;
  if (t > duration) delete this;
}

void CWaterCrash::Draw() {
  DrawSprite(sprite, x, y, alpha, scaleX, scaleY);
}

CWaterProof2::CWaterProof2(WaterGunAssetsPtr shared)
    : Task(kScreenEffectPriority), assets(std::move(shared)) {
  kind = kWaterEffectKind;
}

void CWaterProof2::Update() {
  if (WaterGunHeld()) return;
  const int32_t t = ++timer;
  // With a duration of 15 this runs 16 times: vx = 20 carries the droplet 320 pixels, and the
  // growing vy adds 0 + 1 + ... + 15 = 120 to the fall.
  x += vx;
  y += vy;
  vy += 1.0f;
  const float f = WaterEase(t, duration);
  scaleX = SineLookup(0.25f * static_cast<float>(t)) * f;
  scaleY = CosineLookup(0.25f * static_cast<float>(t)) * f;
  if (t <= duration) return;
  // A droplet that flew off the screen leaves no drip.
  const bool onScreen = x > 0.0f && x < static_cast<float>(EffectScreenWidth()) && y > 0.0f &&
                        y < static_cast<float>(EffectScreenHeight());
  if (onScreen) {
    if (auto* drip = new CWaterProof3(assets)) {
      CRand& rand = EffectRand();
      const uint32_t r = rand.Next();
      const uint32_t rs = rand.Next();
      drip->x = static_cast<float>(static_cast<int32_t>(x));
      drip->y = static_cast<float>(static_cast<int32_t>(y));
      drip->sprite = dripSprite;
      // 60 to 119 frames, at 0 to 0.9 pixels a frame; a drip with speed 0 fades where it is.
      drip->duration = static_cast<int32_t>(r % 60 + 60);
      drip->speed = static_cast<float>(rs % 10) / 10.0f;
    }
  }
  delete this;
}

void CWaterProof2::Draw() {
  DrawSprite(&assets->dropSprite, x, y, 1.0f, scaleX, scaleY);
}

CWaterProof3::CWaterProof3(WaterGunAssetsPtr shared)
    : Task(kScreenEffectPriority), assets(std::move(shared)) {
  kind = kWaterEffectKind;
}

void CWaterProof3::Update() {
  if (WaterGunHeld()) return;
  const int32_t t = ++timer;
  y += speed;
  // The height gains what the width loses, so a faster drip stretches more: speed 0.8 shifts 0.004
  // a frame.
  const float d = speed / 200.0f;
  scaleY += d;
  scaleX -= d;
  // Falls to 0 at t = duration. One frame later it would be negative, but that same Update deletes
  // the drip before it can be drawn.
  alpha = 0.9f - 0.9f * static_cast<float>(t) / static_cast<float>(duration);
  if (t > duration) delete this;
}

void CWaterProof3::Draw() {
  DrawSprite(sprite, x, y, alpha, scaleX, scaleY);
}

CWaterProof4::CWaterProof4(WaterGunAssetsPtr shared, int32_t layer)
    : Task(kLayerDripPriority), layerIndex(layer), assets(std::move(shared)) {
  kind = kWaterEffectKind;
}

void CWaterProof4::Update() {
  if (WaterGunHeld()) return;
  const int32_t t = ++timer;
  offsetY += speed;
  const float d = speed / 500.0f;
  scaleY += d;
  scaleX -= d;
  alpha = 0.9f - 0.9f * static_cast<float>(t) / static_cast<float>(duration);
  const CWidgetHost* story = WidgetStory();
  // Only the answer is wanted, so no view is passed; an empty slot ends the drip before its frames
  // are over.
  const bool layerLives = story && story->WaterGunLayer(layerIndex, nullptr);
  if (t > duration || !layerLives) delete this;
}

void CWaterProof4::Draw() {
  const CWidgetHost* story = WidgetStory();
  WaterGunLayerView view;
  if (story && story->WaterGunLayer(layerIndex, &view)) {
    // The drip's own scale already holds the layer's, which therefore counts twice.
    DrawSprite(sprite, static_cast<float>(view.screenX) + offsetX,
               static_cast<float>(view.screenY) + offsetY, alpha, scaleX * view.worldScaleX,
               scaleY * view.worldScaleY);
  } else {
    // The slot can empty while a system screen stops Update; the offset is then drawn as a plain
    // screen position.
    DrawSprite(sprite, offsetX, offsetY, alpha, scaleX, scaleY);
  }
}
