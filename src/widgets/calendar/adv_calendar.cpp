#include "widgets/calendar/adv_calendar.h"

#include <algorithm>

#include "base/sine_table.h"
#include "widgets/calendar/calendar_motion.h"
#include "widgets/calendar/calendar_pictures.h"

CAdvCalendar::CAdvCalendar(const std::string& image, int32_t x, int32_t y, int32_t style)
    : Task(kPriority),
      image(image),
      style(style),
      x(static_cast<float>(x)),
      y(static_cast<float>(y)) {
  kind = kKind;
  if (LoadCalendarPicture(calendarSprite, image) && calendarSprite.sources[0]) {
    width = calendarSprite.sources[0]->width;
    height = calendarSprite.sources[0]->height;
  }
  // Out of sight above the screen until the first update places it.
  slideY = -2.0f * static_cast<float>(height);
}

void CAdvCalendar::Show() {
  if (state == kShowing || state == kShown) return;
  state = kShowing;
  frameCounter = 0;
  slideFrame = 0;
}

void CAdvCalendar::Hide() {
  if (state == kClosing || state == kHiding || state == kHidden) return;
  state = kHiding;
  frameCounter = 0;
  slideFrame = 0;
}

void CAdvCalendar::Close() {
  if (state == kClosing || state == kHiding || state == kHidden) {
    delete this;
    return;
  }
  state = kClosing;
  frameCounter = 0;
  slideFrame = 0;
}

void CAdvCalendar::SetTimeImage(const std::string& file, int32_t x, int32_t y) {
  timeImage = file;
  timeX = x;
  timeY = y;
  if (file.empty()) {
    timeSprite.Release();
  } else {
    LoadCalendarPicture(timeSprite, file);
  }
}

// The drop follows a quadratic curve from -2H through the control value H / 2 to 0, so it
// overshoots a little before it settles; rising out runs the curve the other way to -2H.
void CAdvCalendar::Update() {
  if (CalendarWidgetsFrozen()) return;
  ++frameCounter;
  // Past the slide's length only the states that slide read it, so it may stop there.
  slideFrame = std::min(slideFrame + 1, kSlideFrames);
  const float s = static_cast<float>(slideFrame) / static_cast<float>(kSlideFrames);
  const float h = static_cast<float>(height);
  switch (state) {
    case kShowing:
      slideX = 0.0f;
      slideY = -2.0f * h * (1.0f - s) * (1.0f - s) + h * s * (1.0f - s);
      if (slideFrame >= kSlideFrames) state = kShown;
      break;
    case kClosing:
    case kHiding:
      slideX = 0.0f;
      slideY = h * s * (1.0f - s) - 2.0f * h * s * s;
      if (slideFrame >= kSlideFrames) {
        const bool closing = state == kClosing;
        state = kHidden;
        if (closing) delete this;
      }
      break;
    default:
      break;
  }
}

void CAdvCalendar::Draw() {
  if (state == kHidden) return;
  const int32_t left = static_cast<int32_t>(x + slideX);
  const int32_t top = static_cast<int32_t>(y + slideY);
  timeSprite.Draw(frameCounter, left + timeX, top + timeY, 1.0f, 1.0f, 1.0f, 0.0f, 0);
  const float angle = 4.0f * SineLookup(static_cast<float>(frameCounter) / 50.0f);
  calendarSprite.Draw(frameCounter, left, top, 1.0f, 1.0f, 1.0f, angle, 0);
}
