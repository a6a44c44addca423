/*
 * Awards a medal once and shows it as a falling, spinning picture with its name. The constructor
 * marks the flag and loads picture, text and jingle only if the medal was new; otherwise shown
 * stays false and the task deletes itself at the next Update or Draw. Update handles the fall,
 * sparkles and fade, while Draw derives the spin from frameCount alone.
 */
#include "widgets/popups/get_medal.h"

#include <algorithm>

#include "base/float_to_int.h"
#include "base/rand.h"
#include "base/sine_table.h"
#include "display/particle/effect_host.h"
#include "settings/global_flag.h"
#include "widgets/popups/star_effect2.h"
#include "widgets/widget_host.h"

namespace {

constexpr float kPriority = 10000.0f;
constexpr float kSparklePriority = 11000.0f;
constexpr int32_t kNameSize = 12;
constexpr int32_t kSpinFrames = 150;
constexpr int32_t kHoldFrames = 240;
constexpr char kJingle[] = "bgm\\jingle03.ogg";

// r mod divisor, 0 for a divisor of 0 or less.
int32_t RandomBelow(int32_t divisor) {
  // Drawn before the divisor is checked, so each call takes one number from the generator, even
  // for an empty picture.
  const uint32_t r = EffectRand().Next();
  return divisor > 0 ? static_cast<int32_t>(r % static_cast<uint32_t>(divisor)) : 0;
}

// Records medal n as got (2) unless it is already (any non-zero value); true when it was not.
bool MarkMedalGot(CGlobalFlag& flags, int32_t n) {
  // n must be a valid index into medals.
  MedalState& medal = flags.medals[n];
  if (medal.have != 0) return false;
  medal.have = 2;
  return true;
}

}  // namespace

CGetMedal::CGetMedal(int32_t medal, const std::string& pictureName, const std::string& text,
                     CGlobalFlag* flags)
    : Task(kPriority), number(medal) {
  kind = kGetMedalKind;
  if (!flags || !MarkMedalGot(*flags, medal)) return;  // goes at its first update or draw
  shown = true;
  if (!pictureName.empty()) picture.Load(false, false, true, pictureName);
  alpha = 1.0f;
  vy = 8.0f;
  nameText.SetFontSize(kNameSize);
  nameText.SetText(text);
  nameText.SetupFont();
  nameWidth = nameText.GetWidth();
  jingle.Load(kJingle);
  jingle.Play(false, 0, 0, 1);
}

void CGetMedal::Update() {
  if (!shown) {
    delete this;
    return;
  }
  if (SystemScreenHoldsWidgets()) return;
  ++frameCount;
  // The steps shrink geometrically and add up to 8 / 0.05 = 160, so y settles near 60 from its
  // start at -100.
  vy /= 1.05f;
  y += vy;
  x += vx;
  if (frameCount % 4 == 0) {
    const int32_t w = picture.width;
    const int32_t h = picture.height;
    const int32_t dx = RandomBelow(w);
    const int32_t dy = RandomBelow(h);
    if (auto* star = new CStarEffect2(kSparklePriority)) {
      // x is the picture's centre and y its top, hence the half width taken off here only.
      star->x = x + static_cast<float>(dx) - static_cast<float>(w / 2);
      star->y = y + static_cast<float>(dy);
      star->scaleX = star->scaleY = 0.1f;
      star->vy = 1.0f;
    }
  }
  if (frameCount > kHoldFrames) {
    vy /= 1.01f;
    // Takes about 20 frames from full alpha to deletion.
    alpha -= 0.05f;
    if (alpha <= 0.0f) delete this;
  }
}

float CGetMedal::SpinScale(int32_t frame) {
  const float t = static_cast<float>(std::min(frame, kSpinFrames));
  // The phase slows down: it reaches 25 at frame 50 but only 37.5 at frame 150, where min holds
  // it.
  return SineLookup(t / (t / 50.0f + 1.0f));
}

void CGetMedal::Draw() {
  if (!shown) {
    delete this;
    return;
  }
  const float s = SpinScale(frameCount);
  const float w = static_cast<float>(picture.width);
  const float h = static_cast<float>(picture.height);
  // A negative scale puts the right edge left of the left one: the picture is drawn mirrored.
  const float left = x - w / 2.0f * s;
  // With x 1100, width 100 and scale -1, left is 1150 and right 1050.
  const SurfaceRect destination{TruncateToInt(left, kDrawLimit), TruncateToInt(y, kDrawLimit),
                                TruncateToInt(left + w * s, kDrawLimit),
                                TruncateToInt(y + h, kDrawLimit)};
  picture.DrawRect(destination, nullptr, alpha, 0);
  // Centred by its own unscaled width, so the name does not spin with the picture.
  nameText.DrawString(x - static_cast<float>(nameWidth) / 2.0f, y + h, alpha);
}
