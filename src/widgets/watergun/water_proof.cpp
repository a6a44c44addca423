/*
 * Flies a drop along a curve, shrinking and fading it, and settles what happens when it arrives.
 * The gun fills in the path, sprites and hit layer after construction; Update then advances one
 * frame at a time until timer passes duration. A miss just deletes itself, while a hit makes a
 * burst and a droplet and calls Land, which heats the layer, hangs a drip on it and may send the
 * main script thread to a label.
 */
#include "widgets/watergun/water_proof.h"

#include <string>

#include "base/rand.h"
#include "base/sine_table.h"
#include "display/particle/effect_host.h"
#include "widgets/watergun/water_splashes.h"
#include "widgets/widget_host.h"

namespace {

constexpr float kWaterDropPriority = 4500.0f;
constexpr int32_t kBurstFrames = 15;

}  // namespace

// Starts fast and slows down: with n = 20, t = 10 gives 155 / 210, about 0.74. Both t = n and t =
// n + 1 give exactly 1, so the extra frame on which the effects end does not overshoot. One factor
// of each product is even, so halving loses nothing, and n = 0 gives 1 instead of a division by
// zero.
float WaterEase(int32_t t, int32_t n) {
  const int32_t covered = t * (2 * n - t + 1) / 2;
  const int32_t whole = n * (n + 1) / 2;
  return whole != 0 ? static_cast<float>(covered) / static_cast<float>(whole) : 1.0f;
}

CWaterProof::CWaterProof(WaterGunAssetsPtr shared)
    : Task(kWaterDropPriority), assets(std::move(shared)) {
  kind = kWaterEffectKind;
}

void CWaterProof::Update() {
  if (WaterGunHeld()) return;
  const int32_t t = ++timer;
  const int32_t n = duration;
  const float f = WaterEase(t, n);
  x = startX + (targetX - startX) * f;
  const float u = static_cast<float>(t) / static_cast<float>(n);
  // A quadratic Bézier from the bottom edge over the crest onto the target.
  y = (1.0f - u) * (1.0f - u) * startY + 2.0f * (1.0f - u) * u * controlY + u * u * targetY;
  const float k = 1.0f - 0.9f * f;
  scaleX = 2.0f * SineLookup(u) * k;
  scaleY = 2.0f * CosineLookup(u) * k;
  alpha = 1.0f - 0.7f * f;
  if (t <= n) return;

  if (hit) {
    assets->crashSound.Play(false, 0, 0, 1);
    const int32_t ix = static_cast<int32_t>(x);
    const int32_t iy = static_cast<int32_t>(y);
    new CWaterCrash(assets, crashSprite, static_cast<float>(ix), static_cast<float>(iy),
                    kBurstFrames);
    if (auto* droplet = new CWaterProof2(assets)) {
      CRand& rand = EffectRand();
      const uint32_t rx = rand.Next();
      const uint32_t ry = rand.Next();
      droplet->x = static_cast<float>(ix);
      droplet->y = static_cast<float>(iy);
      droplet->dripSprite = splashSprite;
      droplet->duration = kBurstFrames;
      // From -128 to 127 pixels a frame on each axis.
      droplet->vx = static_cast<float>(static_cast<int32_t>(rx & 255) - 128);
      droplet->vy = static_cast<float>(static_cast<int32_t>(ry & 255) - 128);
    }
    // Land still uses this drop's position and assets, so it must come before the delete.
    Land();
  }
  delete this;
}

void CWaterProof::Land() {
  CWidgetHost* story = WidgetStory();
  WaterGunLayerView view;
  // The layer may have gone during the flight; then there is no heat, drip or label, though the
  // burst is already made.
  if (!story || !story->WaterGunLayer(layerIndex, &view)) return;
  const int32_t heat = story->SplashLayer(layerIndex);
  if (auto* drip = new CWaterProof4(assets, layerIndex)) {
    CRand& rand = EffectRand();
    const uint32_t ra = rand.Next();
    const uint32_t rb = rand.Next();
    const uint32_t rc = rand.Next();
    const uint32_t rd = rand.Next();
    drip->offsetX = static_cast<float>(static_cast<int32_t>(x - static_cast<float>(view.screenX)));
    drip->offsetY = static_cast<float>(static_cast<int32_t>(y - static_cast<float>(view.screenY)));
    // 10 to 69 percent of the layer's own scale, drawn separately for height and width.
    drip->scaleY = view.worldScaleY * static_cast<float>(ra % 60 + 10) / 100.0f;
    drip->scaleX = view.worldScaleX * static_cast<float>(rb % 60 + 10) / 100.0f;
    // 120 to 479 frames.
    drip->duration = static_cast<int32_t>(rc % 360 + 120);
    drip->speed = static_cast<float>(rd % 10) / 20.0f;
    drip->sprite = splashSprite;
  }
  const std::string label = assets->reactions.LabelFor(view.fileName, heat);
  if (!label.empty()) story->JumpMainThread(label, true);
}

void CWaterProof::Draw() {
  assets->dropSprite.Draw(0, static_cast<int32_t>(x), static_cast<int32_t>(y), alpha, scaleX,
                          scaleY, 0.0f, 0);
}
