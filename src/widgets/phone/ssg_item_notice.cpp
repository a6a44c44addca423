/*
 * Runs a picture with an item name through slide in, stay and slide out, then deletes itself. The
 * constructor prepares picture and text from the Look; Update moves only x, and counter restarts
 * at 0 with each state, so every phase counts its frames from 1.
 */
#include "widgets/phone/ssg_item_notice.h"

#include "base/float_to_int.h"
#include "widgets/phone/phone_media.h"
#include "widgets/widget_host.h"

namespace {

// The sum 1 + 2 + ... + 30 of the slides' triangular easing.
constexpr float kEaseTotal = 465.0f;
constexpr char kFontName[] = "源暎ラテミン";
constexpr int32_t kTextWidth = 1024;
constexpr int32_t kTextHeight = 576;
// Every segment of the name is due long before this: the whole name shows at once.
constexpr int32_t kWholeText = 1 << 30;

// The part of the slide covered after frame c of 30, decelerating.
float Covered(int32_t c, int32_t distance) {
  // Frame 1 covers 30/465 of the distance and frame 30 covers 31 * 30 / 2 = 465, the whole of it.
  // One of 61 - c and c is even, so the halving loses nothing.
  return static_cast<float>((61 - c) * c / 2) * static_cast<float>(distance) / kEaseTotal;
}

}  // namespace

CSsgItemNotice::CSsgItemNotice(const std::string& item, const Look& look)
    : Task(kPriority),
      y(look.y),
      textX(look.textX),
      textY(look.textY),
      inDistance_(look.inDistance),
      stayFrames_(look.stayFrames),
      outDistance_(look.outDistance) {
  kind = kKind;
  LoadPhonePicture(image, look.image);
  text.fontName = kFontName;
  text.SetFontSize(look.textSize);
  text.SetColor(look.colour);
  text.areaWidth = kTextWidth;
  text.areaHeight = kTextHeight;
  text.SetupFont();
  text.SetText(item);
}

void CSsgItemNotice::Update() {
  // Returns before the counter moves, so the notice resumes at the same frame.
  if (SystemScreenHoldsWidgets()) return;
  const int32_t c = ++counter;
  const float rest = kStartX - static_cast<float>(inDistance_);
  switch (state) {
    case kSlidingIn:
      x = kStartX - Covered(c, inDistance_);
      if (c >= kSlideFrames) {
        state = kStaying;
        counter = 0;
      }
      break;
    case kStaying:
      if (c >= stayFrames_) {
        state = kSlidingOut;
        counter = 0;
      }
      break;
    default:
      // A negative distance carries on to the left: resting at 300 with -1580 ends at x -1280.
      x = rest + Covered(c, outDistance_);
      // Nothing may touch a member after this.
      if (c >= kSlideFrames) delete this;
      break;
  }
}

void CSsgItemNotice::Draw() {
  // The name is placed from the truncated corner, so picture and text step by the same whole
  // pixels.
  const int32_t left = TruncateToInt(x);
  const int32_t top = TruncateToInt(y);
  image.Draw(left, top, 0, 255);
  text.Draw(static_cast<float>(left + textX), static_cast<float>(top + textY), kWholeText, 1.0f);
}
