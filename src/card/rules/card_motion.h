// A card's motion: ease-out moves and scales, the flip that turns it in depth, the fade and the
// delayed self-deletion. Pure numbers; the card task draws from them.
#pragma once

#include <cstdint>

// Ease-out over `total` frames: with m frames left after the step, the way covered is
// S(m+1..total) / S(1..total) of the distance (S a sum of consecutive integers), so the steps
// shrink linearly and the last frame lands exactly on the target.
float EaseOutFraction(int32_t remaining, int32_t total);

struct CardMotion {
  // Position relative to the screen centre.
  int32_t x = 0;
  int32_t y = 0;
  int32_t startX = 0;
  int32_t startY = 0;
  int32_t targetX = 0;
  int32_t targetY = 0;
  int32_t moveRemaining = 0;
  int32_t moveTotal = 0;

  float scaleX = 1.0f;
  float scaleY = 1.0f;
  float startScaleX = 1.0f;
  float startScaleY = 1.0f;
  float targetScaleX = 1.0f;
  float targetScaleY = 1.0f;
  int32_t scaleRemaining = 0;
  int32_t scaleTotal = 0;

  // 0 face up, 1 back up.
  int32_t side = 0;
  int32_t flipFrame = 0;
  int32_t flipDuration = 0;
  float widthFactor = 1.0f;
  float heightFactor = 1.0f;
  float leftEdgeFactor = 1.0f;
  float rightEdgeFactor = 1.0f;
  float frontOverlayAlpha = 1.0f;

  // Fade: mode 1 in, 2 out.
  int32_t fadeMode = 0;
  int32_t fadeRemaining = 0;
  int32_t fadeTotal = 0;
  float alpha = 1.0f;

  // Self-deletion: when armed the counter drops each step and the card ends below 0, so a
  // counter of n ends it on the (n + 1)-th step.
  bool autoDeleteArmed = false;
  int32_t autoDeleteCounter = 0;

  bool IsMoving() const { return moveRemaining > 0; }
  bool IsFlipping() const { return flipFrame < flipDuration; }
  // The side the card shows once its running flip is over.
  int32_t FinalSide() const;

  void MoveTo(int32_t frames, int32_t toX, int32_t toY);
  void ScaleTo(float toX, float toY, int32_t frames);
  // A flip of `frames`; 0 frames turns a back-up card face up at once and leaves a face-up one.
  void Flip(int32_t frames);
  // Face up: at once for 0 frames, else a flip when back up; a face-up card stays. A flip that
  // has not turned the card yet and would end on the other side is called off instead.
  void ShowFront(int32_t frames);
  // Face down by a flip when face up (0 frames: nothing); the same calling off.
  void ShowBack(int32_t frames);
  void FadeIn(int32_t frames);
  void FadeOut(int32_t frames);
  void ArmAutoDelete(int32_t counter);

  // One frame of move, scale and flip.
  void StepMoveScaleFlip();
  // One frame of fade; then the self-deletion count. True when the card must end now.
  bool StepFadeAndAutoDelete();

 private:
  void StepFlip();
  void CallOffFlip();
};
