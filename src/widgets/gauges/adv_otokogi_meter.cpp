/*
 * Runs a gauge from two independent animations, the slide of the whole meter and the change of its
 * fill. Show, Hide, ShowAgain and Close set a state and restart timers, and StepState turns these
 * into slide offsets on later updates. SetLevel stores the new level at once, while Update moves
 * the shown level towards it. Draw joins rest position, slide and a slow bob into drawX and drawY,
 * which the fill rows and the flashes then use.
 */
#include "widgets/gauges/adv_otokogi_meter.h"

#include <algorithm>

#include "base/float_to_int.h"
#include "base/rand.h"
#include "base/sine_table.h"
#include "display/particle/effect_host.h"
#include "display/screen_host.h"
#include "display/spine/spine_object.h"
#include "kit/system.h"
#include "settings/save/game_data.h"
#include "widgets/gauges/adv_vibe_button.h"
#include "widgets/gauges/gauge_burst.h"
#include "widgets/popups/small_flash_effect.h"
#include "widgets/widget_host.h"

namespace {

constexpr float kPriority = 4120.0f;
constexpr float kBurstPriority = 4500.0f;
constexpr float kFlashPriority = 11000.0f;

float HeldLevel(float value) {
  // Written as a negation because a value that is not a number fails each comparison, and so ends
  // up here as 0.
  if (!(value > 0.0f)) return 0.0f;
  return std::min(value, 2.0f);
}

// r mod divisor, 0 for a divisor of 0.
float RandomBelow(uint32_t r, int32_t divisor) {
  return divisor > 0 ? static_cast<float>(r % static_cast<uint32_t>(divisor)) : 0.0f;
}

}  // namespace

// The state starts as appearing and the timers at 0, so the first update plays the entrance
// without a call to Show.
CAdvOtokogiMeter::CAdvOtokogiMeter() : Task(kPriority) {
  kind = kGaugeWidgetKind;
  const GaugeSettings settings = ReadGaugeSettings("otokogi");
  if (!settings.baseFile.empty()) sprite.Load(false, false, true, false, true, settings.baseFile);
  if (!settings.gaugeFile.empty()) gaugeImage.Load(false, false, true, settings.gaugeFile);
  x = static_cast<float>(settings.gaugeX);
  y = static_cast<float>(settings.gaugeY);
  LoadGaugeSound(onSound, settings.onSound);
  LoadGaugeSound(offSound, settings.offSound);
  LoadGaugeSound(enableSound, settings.enableSound);
  LoadGaugeSound(disableSound, settings.disableSound);
  LoadGaugeSound(overSound, settings.overSound);
  LoadGaugeSound(clickSound, settings.clickSound);
  LoadGaugeSound(upSound, settings.upSound);
  LoadGaugeSound(downSound, settings.downSound);
  choice = settings.choices;
  gauges.Load(false);
  secondUnit.Acquire(kSecondUnitPicture, false);
}

namespace {

// A single image counts its own size, a skeleton twice the size its file gives; anything else
// (nothing loaded, a profile, an effect, a skeleton of no size) counts 1.
int32_t MeterSpriteSize(const CSprite& sprite, bool width) {
  if (sprite.kind == kSpriteImage && sprite.sources[0]) {
    return width ? sprite.sources[0]->width : sprite.sources[0]->height;
  }
  if (sprite.kind == kSpriteSkeleton && sprite.spine && sprite.spine->skeletonData) {
    const SpineSkeletonData& data = *sprite.spine->skeletonData;
    const int32_t size = TruncateToInt(2.0 * (width ? data.width : data.height));
    if (size > 0) return size;
  }
  return 1;
}

}  // namespace

int32_t CAdvOtokogiMeter::SpriteWidth() const {
  return MeterSpriteSize(sprite, true);
}

int32_t CAdvOtokogiMeter::SpriteHeight() const {
  return MeterSpriteSize(sprite, false);
}

// Closing is not among the refused states: a call before the slide out ends brings the meter back,
// and it is not deleted.
void CAdvOtokogiMeter::Show() {
  if (state == 1 || state == 3 || state == 4 || state == 6) return;
  state = kAppearing;
  // motionTimer has to restart as well, since StepState starts the burst, the shake and the sound
  // when it reads 1.
  frameCount = motionTimer = stateTimer = 0;
}

void CAdvOtokogiMeter::Hide() {
  if (state == 0 || state == 2 || state == 5) return;
  state = kHiding;
  // motionTimer runs on here; the slide out is timed by stateTimer alone.
  frameCount = stateTimer = 0;
}

void CAdvOtokogiMeter::ShowAgain() {
  if (state == 1 || state == 3 || state == 4 || state == 6) return;
  state = kShowingAgain;
  frameCount = motionTimer = stateTimer = 0;
}

void CAdvOtokogiMeter::Close() {
  if (state == 0 || state == 2) return;
  state = kClosing;
  // With stateTimer at 0 the next step reads 1 and plays the off sound once.
  frameCount = stateTimer = 0;
}

void CAdvOtokogiMeter::SetLevel(float value) {
  // Held first, so that a level past the ends (or the same one again) is no change.
  const float held = HeldLevel(value);
  if (held == level) return;
  PlayGaugeSound(held > level ? upSound : downSound);
  levelFrom = level;
  levelTimer = kLevelFrames;
  // The level is final from here on, so the saved value and the next comparison do not wait for
  // the animation; only the drawn fill lags behind.
  level = levelTo = held;
  if (g_gameData && g_gameData->gameSaveRecord) {
    SetOtokogiMeterLevel(*g_gameData->gameSaveRecord, level);
  }
  SpawnGaugeBurst(x + static_cast<float>(SpriteWidth()) / 2.0f,
                  y + static_cast<float>(SpriteHeight()) / 2.0f, 1, 2.0f, GetPriority() + 1.0f);
}

void CAdvOtokogiMeter::Restore(int32_t savedState, float savedLevel) {
  if (savedState == kShown || savedState == kAppearing || savedState == kShowingAgain) {
    ShowAgain();
  }
  // All four fields take the same value and the timer is 0, so nothing is left to animate and Draw
  // shows the saved level at once.
  level = levelTo = levelShown = levelFrom = HeldLevel(savedLevel);
  levelTimer = 0;
}

void CAdvOtokogiMeter::Update() {
  if (SystemScreenHoldsWidgets()) {
    // The screens that hide the message window (the backlog, the close-text window) hold the
    // widgets still; the meter that went with the window still slides out of their way.
    if (state == kHiding) {
      // frameCount and levelTimer stand still here, so the bob and the fill pause while the slide
      // goes on.
      ++motionTimer;
      ++stateTimer;
      StepState();
    }
    return;
  }
  if (levelTimer > 0) {
    --levelTimer;
    // c counts the frames run, 1 to 240. The product is the sum 240 + 239 + ... over c terms, so
    // the fill starts fast and slows down: at c = 120 it is 21660 of 28920, about three quarters
    // of the way, and at 240 exactly the whole. One factor is even, so the halving loses nothing.
    const int32_t c = kLevelFrames - levelTimer;
    levelShown =
        levelFrom + (levelTo - levelFrom) * static_cast<float>((481 - c) * c / 2) / 28920.0f;
  }
  ++frameCount;
  ++motionTimer;
  ++stateTimer;
  gauges.Track(slideX + x, frameCount, GetPriority() + 1.0f);
  // Must stay last, as closing can delete the meter inside this call.
  StepState();
}

// Moves the slide offsets for the current state and changes state when its time is up. The offsets
// are fractions of the sprite's size, so the meter moves diagonally by up to its own width and
// height.
bool CAdvOtokogiMeter::StepState() {
  const float w = static_cast<float>(SpriteWidth());
  const float h = static_cast<float>(SpriteHeight());
  switch (state) {
    case kAppearing: {
      const int32_t t = std::min(stateTimer, 60);
      // Sums 60 + 59 + ... and reaches 1830 at t = 60, so the meter comes in fast and settles
      // gently. For a width of 200, slideX is about 51 at t = 30 and 0 at 60.
      const float g = static_cast<float>((121 - t) * t / 2);
      slideX = w - w * g / 1830.0f;
      slideY = h - h * g / 1830.0f;
      if (motionTimer == 1) {
        SpawnGaugeBurst(x + static_cast<float>(width) / 2.0f, y + static_cast<float>(height) / 2.0f,
                        0, 2.0f, kBurstPriority);
        if (g_screenHost.quakeFrames) *g_screenHost.quakeFrames = 60;
        if (g_screenHost.quakeAmplitude) *g_screenHost.quakeAmplitude = 8;
        PlayGaugeSound(onSound);
      }
      // The slide is over at 60, but the state lasts to 120, which keeps the random flashes away
      // until then.
      if (motionTimer >= 120) {
        state = kShown;
        motionTimer = 0;
      }
      break;
    }
    case kShowingAgain: {
      const int32_t t = std::min(stateTimer, 30);
      const float g = static_cast<float>((61 - t) * t / 2);
      slideX = w - w * g / 465.0f;
      slideY = h - h * g / 465.0f;
      if (motionTimer >= 30) {
        state = kShown;
        motionTimer = 0;
      }
      break;
    }
    case kHiding: {
      const int32_t t = std::min(stateTimer, 30);
      // Sums 1 + 2 + ... up to 465 at t = 30, so the meter leaves slowly and gains speed: a
      // quarter of the way at t = 15.
      const float g = static_cast<float>(t * (t + 1) / 2);
      slideX = w * g / 465.0f;
      slideY = h * g / 465.0f;
      // Draw hands this timer to the sprite, which is thus held at frame 29. Hiding has no end of
      // its own; the meter stays slid out until another state is set.
      if (motionTimer >= 30) motionTimer = 29;
      break;
    }
    case kClosing: {
      if (stateTimer == 1) PlayGaugeSound(offSound);
      const int32_t t = std::min(stateTimer, 120);
      const float g = static_cast<float>(t * (t + 1) / 2);
      slideX = w * g / 1830.0f;
      slideY = h * g / 1830.0f;
      if (stateTimer >= 120) {
        state = kShown;
        delete this;
        return false;
      }
      break;
    }
    case kShown:
      // About one flash in 120 frames on average.
      if (EffectRand().Next() % 120 == 0) Flash();
      break;
    default:
      break;
  }
  return true;
}

void CAdvOtokogiMeter::Flash() {
  CRand& rand = EffectRand();
  const uint32_t r1 = rand.Next();
  const uint32_t r2 = rand.Next();
  auto* flash = new CSmallFlashEffect(kFlashPriority);
  if (!flash) return;
  // Uses the position of the last Draw, so the flash follows slide and bob. A sprite 200 wide
  // gives offsets of 0 to 199.
  flash->x = drawX + RandomBelow(r1, SpriteWidth());
  flash->y = drawY + RandomBelow(r2, SpriteHeight());
  flash->scaleX = flash->scaleY = static_cast<float>(GetRand(10)) / 10.0f + 0.5f;
}

// Draws the rows from top up to but not including bottom, each at its own height in the picture.
// Clamping cuts rows outside the picture without moving the rest: in a picture 224 high, rows 220
// to 228 become 220 to 224, and -4 to -2 draw nothing.
void CAdvOtokogiMeter::DrawGaugeRows(int32_t top, int32_t bottom, float alpha, int32_t blendKind) {
  const int32_t from = std::clamp(top, 0, gaugeImage.height);
  const int32_t to = std::clamp(bottom, 0, gaugeImage.height);
  if (to <= from) return;
  const int32_t left = TruncateToInt(drawX, kDrawLimit);
  const int32_t upper = TruncateToInt(drawY, kDrawLimit);
  const SurfaceRect source{0, from, gaugeImage.width, to};
  const SurfaceRect destination{left, upper + from, left + gaugeImage.width, upper + to};
  gaugeImage.DrawRect(destination, &source, std::clamp(alpha, 0.0f, 1.0f), blendKind);
}

void CAdvOtokogiMeter::Draw() {
  drawX = slideX + x;
  drawY = 4.0f * SineLookup(static_cast<float>(frameCount) / 20.0f) + y + slideY;
  sprite.Draw(motionTimer, TruncateToInt(drawX, kDrawLimit), TruncateToInt(drawY, kDrawLimit), 1.0f,
              scaleX, scaleY, 0.0f, 0);
  // The sine makes the fill's surface rise and sink by up to 3 rows; rows past the picture are cut
  // by DrawGaugeRows.
  const int32_t gh = TruncateToInt(3.0f * SineLookup(static_cast<float>(frameCount) / 30.0f) +
                                   static_cast<float>(gaugeImage.height));
  const float v = ShownLevel();
  const float f = std::clamp(v, 0.0f, 1.0f);
  if (!(f > 0.0f)) return;
  // With gh at 224 and a quarter filled, top is 168 and the lowest 56 rows are drawn.
  const int32_t top = TruncateToInt(static_cast<float>(gh) - static_cast<float>(gh) * f);
  DrawGaugeRows(top, gh, 1.0f, 0);
  // The smaller divisor makes the glow pulse eight times as fast while the level changes. A higher
  // level quickens it too, and DrawGaugeRows holds the strength to 0..1.
  const float d = levelTimer > 0 ? 5.0f : 40.0f;
  DrawGaugeRows(top, gh, 0.5f + SineLookup(static_cast<float>(frameCount) * v / d), 1);
  // The bright edge on the fill's top: five bands of two rows.
  const float bands[] = {0.5f, 0.7f, 1.0f, 0.7f, 0.5f};
  // With top at 168 the bands start at 164, 166, 168, 170 and 172, the strongest at the fill's own
  // edge.
  for (int32_t n = 0; n < 5; ++n) {
    DrawGaugeRows(top - 4 + 2 * n, top - 2 + 2 * n, bands[n], 1);
  }
  // Past the first unit the second one rises above the gauge, 100 dots for the whole unit.
  CSprite* unit = secondUnit.Get();
  if (v > 1.0f && unit) {
    // At a level of 1.5 the picture stands 170 below drawY, and at 2 it stands 120 below.
    unit->Draw(frameCount, TruncateToInt(drawX + 150.0f, kDrawLimit),
               TruncateToInt(drawY + 220.0f - (v - 1.0f) * 100.0f, kDrawLimit), 1.0f, 4.0f, 4.0f,
               0.0f, 0);
  }
}
