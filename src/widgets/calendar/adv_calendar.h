// The sprite calendar: a picture the script places, with an optional time picture beside it. It
// drops in from above along a curve, swings gently while shown, rises out when hidden or closed,
// and a closed one deletes itself once it is out of sight.
#pragma once

#include <cstdint>
#include <string>

#include "base/task.h"
#include "display/sprite.h"

class CAdvCalendar : public Task {
 public:
  static constexpr int32_t kKind = 56;
  static constexpr float kPriority = 3195.0f;
  static constexpr int32_t kSlideFrames = 60;

  enum State : int32_t { kShowing = 0, kShown = 1, kClosing = 2, kHiding = 3, kHidden = 4 };

  // Loads the picture, takes its size and starts dropping in. Style 1 is the only one.
  CAdvCalendar(const std::string& image, int32_t x, int32_t y, int32_t style);
  CAdvCalendar(const CAdvCalendar&) = delete;
  CAdvCalendar& operator=(const CAdvCalendar&) = delete;

  void Update() override;
  void Draw() override;
  // Drops in again unless showing or shown.
  void Show();
  // Rises out and stays hidden, unless closing, hiding or hidden already.
  void Hide();
  // Rises out and then deletes itself; one already on its way out or out of sight goes at once.
  void Close();
  // The time picture at (x, y) from the calendar; an empty name takes it away.
  void SetTimeImage(const std::string& file, int32_t x, int32_t y);

  CSprite calendarSprite;
  CSprite timeSprite;
  std::string image;
  std::string timeImage;
  int32_t style = 1;
  int32_t frameCounter = 0;
  float x = 0.0f;
  float y = 0.0f;
  float slideX = 0.0f;
  float slideY = 0.0f;
  int32_t width = 1;
  int32_t height = 1;
  int32_t state = kShowing;
  int32_t slideFrame = 0;
  int32_t timeX = 0;
  int32_t timeY = 0;
};
