// The sliders: a horizontal track with fill and knob, a knob on its own track that shows its value,
// and a vertical track whose top is the maximum. A range of 0 or less (no maximum, or a track not
// wider than its two margins) cannot be dragged: the value stays as it is. Values and maxima that
// are not numbers count as 0, so what a slider reports is always a number from 0 to its maximum.
#include <algorithm>
#include <cmath>

#include "base/float_to_int.h"
#include "display/sprite.h"
#include "io/button.h"
#include "io/button_host.h"
#include "io/input.h"
#include "settings/global_config.h"

namespace {

float ClampedValue(float value, float maxValue) {
  // Tested first because std::clamp hands a NaN back unchanged. Below, the inner max keeps the
  // upper bound from falling under 0, as clamp requires bounds in order: a maximum of -5 leaves 0
  // as the one possible value.
  if (std::isnan(value)) return 0.0f;
  return std::clamp(value, 0.0f, std::max(SliderMaximum(maxValue), 0.0f));
}

// A track's length between its margins; taken wide, as margins may be anything.
float TrackLength(int32_t track, int32_t margin) {
  // A track of 200 with margins of 10 gives 180. The 64-bit arithmetic keeps a huge margin from
  // overflowing when doubled.
  return static_cast<float>(int64_t{track} - 2 * int64_t{margin});
}

// The value at `along` dots into a track of `length` dots, or the current one when the track or
// the range is empty.
float ValueAlong(float along, float length, float maxValue, float current) {
  if (length <= 0.0f || !(SliderMaximum(maxValue) > 0.0f)) return current;
  // 45 dots into a track of 180 with a maximum of 100 give 25. The result may lie outside the
  // range when the pointer is beyond the track; SetValue clamps it.
  return along * maxValue / length;
}

}  // namespace

float SnappedSliderValue(float value, float maxValue) {
  // Written as a negation so that NaN, which fails every comparison, also becomes 0. With a
  // maximum of 100, 1.9 snaps to 0 and 97.5 to 100, while 97 stays as it is.
  if (!(value >= 2.0f)) return 0.0f;
  if (value > maxValue - 3.0f) return maxValue;
  return value;
}

// The share is not clamped: 150 of 100 gives 1.5, so callers that need 0 to 1 must pass a value
// already held to the range.
float SliderFraction(float value, float maxValue) {
  maxValue = SliderMaximum(maxValue);
  return maxValue > 0.0f && !std::isnan(value) ? value / maxValue : 0.0f;
}

// Negative maxima pass through unchanged, which is why callers still test for a result above 0.
float SliderMaximum(float maxValue) {
  return std::isfinite(maxValue) ? maxValue : 0.0f;
}

void CVolumeButton2::SetValue(float newValue) {
  value = ClampedValue(newValue, maxValue);
}

void CVolumeButton2::Drag(int32_t px, int32_t) {
  // Zero lies one margin inside the left edge that Draw uses. With that edge at 100 and a margin
  // of 10, a pointer at 155 is 45 dots along.
  const float left = x + slideX + OwnerX(false) + knobMargin + offsetX;
  const float length = TrackLength(ImageWidth(normalImage), knobMargin);
  SetValue(ValueAlong(px - left, length, maxValue, value));
}

void CVolumeButton2::Draw() {
  if (!Shown() || centered) return;
  const int32_t w = ImageWidth(normalImage);
  const int32_t h = ImageHeight(normalImage);
  // A value of 25 out of 100 on a picture 200 wide fills 50 dots.
  const int32_t fill = TruncateToInt(SliderFraction(value, maxValue) * w);
  const int32_t l = DrawPlace(x + slideX + OwnerX(false) + offsetX);
  const int32_t t = DrawPlace(y + OwnerY(false) + offsetY);
  const float a = alpha * alphaScale;
  ClipToOwner();
  if (CSurface* track = LoadedSurface(normalImage)) track->Draw(l, t, 0, TruncateToInt(a * 255));
  if (CSurface* fillSurface = LoadedSurface(fillImage); fillSurface != nullptr && fill > 0) {
    // Source and destination have the same size, so the fill picture is cut off at the knob rather
    // than squeezed.
    const SurfaceRect source{0, 0, fill, h};
    fillSurface->DrawRect({l, t, l + fill, t + h}, &source, a, 0);
  }
  if (CSurface* knob = LoadedSurface(overImage)) {
    // Half the knob's width is taken off to centre it on the end of the fill.
    knob->Draw(l + fill - knob->width / 2, t, 0, TruncateToInt(a * 255));
  }
  if (typingActive) {
    typingText.Draw(static_cast<float>(static_cast<double>(l) + typingX),
                    static_cast<float>(static_cast<double>(t) + typingY),
                    TruncateToInt(typingChars), a);
  }
  // Goes with ClipToOwner above; a return added between the two would leave the clip on for later
  // draws.
  if (owner->clip) ResetClip();
}

// The knob's place is derived from the value on each update, so x and y written elsewhere do not
// last. A value of 25 out of 100 on a track of 200 puts x at 50. The value is clamped first
// because it may have been written without SetValue, and the place is set before the base update
// runs.
void CVolumeButton3::Update() {
  value = ClampedValue(value, maxValue);
  x = static_cast<float>(TruncateToInt(SliderFraction(value, maxValue) * trackWidth));
  y = static_cast<float>(trackHeight / 2);
  CButton::Update();
}

void CVolumeButton3::SetValue(float newValue) {
  value = ClampedValue(newValue, maxValue);
  // The number shown is truncated, so 25.9 reads 25, while value keeps its fraction.
  valueText.SetNumber(TruncateToInt(value), 3);
}

void CVolumeButton3::Drag(int32_t px, int32_t) {
  // The knob's own x is left out on purpose: it follows the value, so including it would move the
  // zero point during the drag.
  const float left = OwnerX(false) + slideX + knobMargin + offsetX;
  const float length = TrackLength(trackWidth, knobMargin);
  SetValue(ValueAlong(px - left, length, maxValue, value));
}

void CVolumeButton3::Draw() {
  if (!Shown()) return;
  const float a = alpha * alphaScale;
  const float screenX = x + slideX - liftX + offsetX + OwnerX(false) + bounceX;
  const float screenY = y - liftY + offsetY + OwnerY(false) + bounceY;
  ClipToOwner();
  if (CSurface* knob = LoadedSurface(normalImage)) knob->DrawCentered(screenX, screenY, a, 0);
  if (typingActive) {
    // Read again on each draw, so a changed option shows at once; without a config the text has an
    // edge and no shadow.
    typingText.edge = g_globalConfig ? g_globalConfig->enableFontEdge : true;
    typingText.shadow = g_globalConfig ? g_globalConfig->enableFontShadow : false;
    typingText.Draw(OwnerX(false) + typingX, OwnerY(false) + typingY, TruncateToInt(typingChars),
                    a);
  }
  if (showValue)
    valueText.DrawString(static_cast<float>(valueX), static_cast<float>(valueY), 0.5f * a);
  if (owner->clip) ResetClip();
}

void CVVolumeButton::SetValue(float newValue) {
  value = ClampedValue(newValue, maxValue);
}

void CVVolumeButton::Drag(int32_t, int32_t py) {
  if (!active) return;
  const float top = OwnerY(false) + y + knobMargin + offsetY;
  const float length = TrackLength(ImageHeight(normalImage), knobMargin);
  // Tested here instead of through ValueAlong, because the result below is mirrored and a mirrored
  // fallback would flip the current value.
  if (length <= 0.0f || !(SliderMaximum(maxValue) > 0.0f)) return;
  // Distance from the top counts downwards: 45 dots into a length of 180 with a maximum of 100
  // give 75.
  SetValue(maxValue - (py - top) * maxValue / length);
}

void CVVolumeButton::Draw() {
  if (!Shown() || centered) return;
  const float a = alpha * alphaScale;
  const int32_t w = ImageWidth(normalImage);
  const int32_t h = ImageHeight(normalImage);
  const int64_t m = knobMargin;
  const int32_t sx = DrawPlace(x + slideX + OwnerX(false));
  const int32_t sy = DrawPlace(y + OwnerY(false));
  // The share of the track above the knob: 0.25 for a value of 75 out of 100.
  const float empty = 1.0f - SliderFraction(value, maxValue);
  ClipToOwner();
  if (CSurface* track = LoadedSurface(normalImage)) track->Draw(sx, sy, 0, TruncateToInt(a * 255));
  if (CSurface* fill = LoadedSurface(pressedImage)) {
    // First row of the fill to show. A height of 200, a margin of 10 and an empty share of 0.25
    // give 47.5, cut to 47. The clamp keeps the source rectangle inside the picture whatever the
    // margin.
    const int32_t d = std::clamp(TruncateToInt(empty * static_cast<float>(h - m)), 0, h);
    if (d < h) {
      const SurfaceRect source{0, d, w, h};
      fill->DrawRect({sx, sy + d, sx + w, sy + h}, &source, a, 0);
    }
  }
  if (CSurface* knob = LoadedSurface(overImage)) {
    // The knob travels only between the margins, matching Drag: 180 times 0.25 is 45, and the
    // margin is added below. Margins wider than the track give a travel of 0 instead of a negative
    // one.
    const int32_t along =
        TruncateToInt(static_cast<float>(std::max(h - 2 * m, int64_t{0})) * empty);
    knob->Draw(sx, DrawPlace(static_cast<double>(sy) + m + along - knob->height / 2), 0,
               TruncateToInt(a * 255));
    // In this state a second knob at half the opacity is drawn at the mouse's height; it is not
    // held to the track, unlike the first.
    if (state == 1) {
      const int32_t mouseY = g_buttonHost.input != nullptr ? g_buttonHost.input->GetMouseY() : 0;
      knob->Draw(sx, DrawPlace(static_cast<double>(mouseY) - knob->height / 2), 0,
                 TruncateToInt(0.5f * a * 255));
    }
  }
  if (typingActive) {
    typingText.Draw(static_cast<float>(static_cast<double>(sx) + typingX),
                    static_cast<float>(static_cast<double>(sy) + typingY), stateTime, 1.0f);
  }
  if (owner->clip) ResetClip();
}
