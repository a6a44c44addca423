/*
 * Moves a particle in a straight line and draws it as a streak from its previous position to its
 * present one. Update saves the old position before moving, and Draw projects both ends through
 * the camera as it stands at that moment, so a camera move shifts the whole streak. The task
 * deletes itself in Update, either out of bounds or faded out.
 */
#include "display/particle/particle_effect.h"

#include "base/float_to_int.h"
#include "base/sine_table.h"
#include "display/blend_mode.h"
#include "display/particle/effect_host.h"
#include "display/screen_host.h"
#include "kit/draw.h"

namespace {

constexpr float kTwoPi = 6.2831855f;
constexpr float kFadePerUpdate = 0.01f;

}  // namespace

float DegreesCosine(float degrees) {
  return CosineLookup(degrees / 360.0f * kTwoPi);
}

float DegreesSine(float degrees) {
  return SineLookup(degrees / 360.0f * kTwoPi);
}

CAdvParticleEffect::CAdvParticleEffect() : CAdvEffect(kParticlePriority) {
  kind = kParticleKind;
}

void CAdvParticleEffect::Update() {
  previousX = x;
  previousY = y;
  previousZ = z;
  x += speed * DegreesCosine(direction);
  y += speed * DegreesSine(direction);

  // Gone once it is two screens out, however far the camera zooms, or once its position is not a
  // number (a speed that is not finite), which is nowhere on the screen.
  const ScreenCamera camera = CurrentScreenCamera();
  // At zoom 1 without shake, a screen 1280 wide gives bounds of -2560 to 2560.
  const int32_t boundX = TruncateToInt(camera.zoomX * (1.0f + camera.zoomShakeX) * 2.0f *
                                       static_cast<float>(EffectScreenWidth()));
  const int32_t boundY = TruncateToInt(camera.zoomY * (1.0f + camera.zoomShakeY) * 2.0f *
                                       static_cast<float>(EffectScreenHeight()));
  // Comparisons with NaN are false, so testing for inside rather than outside is what catches such
  // a position.
  const bool insideX = x >= static_cast<float>(-boundX) && x <= static_cast<float>(boundX);
  const bool insideY = y >= static_cast<float>(-boundY) && y <= static_cast<float>(boundY);
  if (!insideX || !insideY) {
    delete this;
    // The object is gone here; going on would touch freed members and could delete it twice.
    return;
  }

  ++fadeCount;
  // From an alpha of 1 the fade takes about 100 updates.
  if (fadeCount > kParticleFullAlphaUpdates) alpha -= kFadePerUpdate;
  if (alpha <= 0.0f) delete this;
}

// Rotates the point, subtracts the camera position in whole dots, scales by zoom and depth, then
// moves it to the screen centre. With angle 0, zoom 1, camera x 20 and no shake, parallax or
// screen offset, px 100 at half of kParticleScreenDepth lands (100 - 20) * 0.5 = 40 right of the
// centre.
int32_t CAdvParticleEffect::ProjectX(float px, float py, float pz) const {
  const ScreenCamera camera = CurrentScreenCamera();
  const float c = DegreesCosine(camera.angle), s = DegreesSine(camera.angle);
  const float zx = camera.zoomX * (1.0f + camera.zoomShakeX);
  const float parallax = ScreenAxisMode() ? 0.0f : camera.screenZoomX * zx * parallaxX;
  const float shifted =
      px * c - py * s - static_cast<float>(TruncateToInt(camera.x + camera.shakeX));
  return TruncateToInt(shifted * zx * (pz / kParticleScreenDepth) +
                           static_cast<float>(camera.centreX) +
                           static_cast<float>(TruncateToInt(camera.screenX)) - parallax,
                       kDrawLimit);
}

// Uses the other row of the same rotation, so a change to the steps in ProjectX belongs here too.
int32_t CAdvParticleEffect::ProjectY(float px, float py, float pz) const {
  const ScreenCamera camera = CurrentScreenCamera();
  const float c = DegreesCosine(camera.angle), s = DegreesSine(camera.angle);
  const float zy = camera.zoomY * (1.0f + camera.zoomShakeY);
  const float parallax = ScreenAxisMode() ? 0.0f : camera.screenZoomY * zy * parallaxY;
  const float shifted =
      px * s + py * c - static_cast<float>(TruncateToInt(camera.y + camera.shakeY));
  return TruncateToInt(shifted * zy * (pz / kParticleScreenDepth) +
                           static_cast<float>(camera.centreY) +
                           static_cast<float>(TruncateToInt(camera.screenY)) - parallax,
                       kDrawLimit);
}

void CAdvParticleEffect::Draw() {
  const int32_t fromX = ProjectX(x, y, z), fromY = ProjectY(x, y, z);
  const int32_t toX = ProjectX(previousX, previousY, previousZ);
  const int32_t toY = ProjectY(previousX, previousY, previousZ);
  // Depth dims the streak as well: half the screen depth at alpha 0.5 gives 63 of 255.
  SetBlendMode(blendKind, TruncateToInt(z / kParticleScreenDepth * alpha * 255.0f));
  DrawLineAA(static_cast<float>(fromX), static_cast<float>(fromY), static_cast<float>(toX),
             static_cast<float>(toY), colour, 1.0f);
}
