#include "card/rules/card_motion.h"

#include <algorithm>

namespace {

// Sum of the integers from a to b (0 when b < a).
int64_t SumRange(int64_t a, int64_t b) {
  if (b < a) return 0;
  return (a + b) * (b - a + 1) / 2;
}

}  // namespace

float EaseOutFraction(int32_t remaining, int32_t total) {
  if (total <= 0) return 1.0f;
  return static_cast<float>(SumRange(remaining + 1, total)) /
         static_cast<float>(SumRange(1, total));
}

void CardMotion::MoveTo(int32_t frames, int32_t toX, int32_t toY) {
  startX = x;
  startY = y;
  targetX = toX;
  targetY = toY;
  moveRemaining = moveTotal = frames > 0 ? frames : 0;
  if (moveTotal == 0) {
    x = toX;
    y = toY;
  }
}

void CardMotion::ScaleTo(float toX, float toY, int32_t frames) {
  startScaleX = scaleX;
  startScaleY = scaleY;
  targetScaleX = toX;
  targetScaleY = toY;
  scaleRemaining = scaleTotal = frames > 0 ? frames : 0;
  if (scaleTotal == 0) {
    scaleX = toX;
    scaleY = toY;
  }
}

void CardMotion::Flip(int32_t frames) {
  if (frames <= 0) {
    if (side == 1) side = 0;
    return;
  }
  flipFrame = 0;
  flipDuration = frames;
}

int32_t CardMotion::FinalSide() const {
  // A flip changes the side on its middle frame (at once when it is one frame long).
  const bool turnPending = IsFlipping() && flipFrame < std::max(flipDuration / 2, 1);
  return turnPending ? 1 - side : side;
}

void CardMotion::CallOffFlip() {
  flipFrame = flipDuration = 0;
  widthFactor = heightFactor = leftEdgeFactor = rightEdgeFactor = 1.0f;
  frontOverlayAlpha = 1.0f;
}

void CardMotion::ShowFront(int32_t frames) {
  if (frames <= 0) {
    side = 0;
    CallOffFlip();
    return;
  }
  if (FinalSide() == 0) return;
  if (side == 0) {
    CallOffFlip();  // turning down, not turned yet: it stays up
  } else {
    Flip(frames);
  }
}

void CardMotion::ShowBack(int32_t frames) {
  if (frames <= 0 || FinalSide() == 1) return;
  if (side == 1) {
    CallOffFlip();  // turning up, not turned yet: it stays down
  } else {
    Flip(frames);
  }
}

void CardMotion::FadeIn(int32_t frames) {
  fadeMode = 1;
  fadeRemaining = fadeTotal = frames;
  if (frames <= 0) alpha = 1.0f;
}

void CardMotion::FadeOut(int32_t frames) {
  fadeMode = 2;
  fadeRemaining = fadeTotal = frames;
  if (frames <= 0) alpha = 0.0f;
}

void CardMotion::ArmAutoDelete(int32_t counter) {
  autoDeleteArmed = true;
  autoDeleteCounter = counter;
}

void CardMotion::StepMoveScaleFlip() {
  if (moveRemaining > 0) {
    --moveRemaining;
    const float f = EaseOutFraction(moveRemaining, moveTotal);
    x = startX + static_cast<int32_t>(static_cast<float>(targetX - startX) * f);
    y = startY + static_cast<int32_t>(static_cast<float>(targetY - startY) * f);
  }
  if (scaleRemaining > 0) {
    --scaleRemaining;
    const float f = EaseOutFraction(scaleRemaining, scaleTotal);
    scaleX = startScaleX + (targetScaleX - startScaleX) * f;
    scaleY = startScaleY + (targetScaleY - startScaleY) * f;
  }
  StepFlip();
}

// The card narrows to nothing over the first half while its left edge grows and its right edge
// shrinks (turned in depth), changes side at the middle, and widens again over the second half.
void CardMotion::StepFlip() {
  if (flipFrame >= flipDuration) {
    if (side == 0) frontOverlayAlpha = 1.0f;
    return;
  }
  const int32_t d = flipFrame;
  const int32_t i = d + 1;
  flipFrame = i;
  const int32_t h = flipDuration / 2;
  if (h <= 0) {
    // A one-frame flip has no halves: the card turns at once.
    side = side == 0 ? 1 : 0;
    widthFactor = heightFactor = leftEdgeFactor = rightEdgeFactor = 1.0f;
    frontOverlayAlpha = 1.0f;
    flipFrame = flipDuration;
    return;
  }
  const float j = static_cast<float>(SumRange(1, h));
  if (i < h) {
    const float k = static_cast<float>(SumRange(1, i));
    widthFactor = 1.0f - k / j;
    leftEdgeFactor = 1.0f + 0.3f * k / j;
    rightEdgeFactor = 1.0f - 0.3f * k / j;
    if (side == 0) frontOverlayAlpha = 1.0f - static_cast<float>(i) / static_cast<float>(h);
  } else {
    if (i == h) side = side == 0 ? 1 : 0;
    const float k = static_cast<float>(static_cast<int64_t>(3 * h - d) * (i - h) / 2);
    widthFactor = k / j;
    rightEdgeFactor = 1.3f - 0.3f * k / j;
    leftEdgeFactor = 0.7f + 0.3f * k / j;
    if (side == 0) frontOverlayAlpha = static_cast<float>(i - h) / static_cast<float>(h);
  }
}

bool CardMotion::StepFadeAndAutoDelete() {
  if (fadeRemaining > 0 && fadeTotal > 0) {
    const float done =
        static_cast<float>(fadeTotal - fadeRemaining) / static_cast<float>(fadeTotal);
    if (fadeMode == 1) alpha = done;
    if (fadeMode == 2) alpha = 1.0f - done;
    --fadeRemaining;
  }
  if (autoDeleteArmed) {
    --autoDeleteCounter;
    if (autoDeleteCounter < 0) return true;
  }
  return false;
}
