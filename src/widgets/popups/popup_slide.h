// The way both information popups move: 60 frames in from `exitX` to their resting x, fast at
// first; `duration` frames at rest; 60 frames back out, slow at first. Vertically they stay put.
#pragma once

#include <cstdint>

struct PopupSlide {
  enum State : int32_t { kSlidingIn = 0, kResting = 1, kSlidingOut = 3 };
  static constexpr int32_t kSlideFrames = 60;
  // 1 + 2 + ... + 60.
  static constexpr int32_t kSlideSum = 1830;

  // One frame; true when the slide out ended and the popup is to go.
  bool Step();

  float x = 0.0f;
  float y = 0.0f;
  float drawX = 0.0f;
  float drawY = 0.0f;
  int32_t timer = 0;
  int32_t state = kSlidingIn;
  int32_t duration = 0;
  int32_t exitX = 0;
};

// Whether a system screen holds the popups still (false without a main object).
bool InformationPopupsHeld();
