/*
 * Shows a page for the saved month, centred on the screen, with a stamp on the saved day. The
 * constructor reads the date once and fixes the places of page and stamp. Update then raises the
 * page from a screen's height lower while it fades in and the stamp shrinks to its normal size;
 * after Close it lowers the page again and deletes the object. Both pictures are drawn with the
 * same slideY and alpha, so the stamp stays on its cell.
 */
#include "widgets/calendar/month_calendar.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "display/screen_host.h"
#include "settings/save/game_data.h"
#include "widgets/calendar/calendar_dates.h"
#include "widgets/calendar/calendar_motion.h"
#include "widgets/calendar/calendar_pictures.h"

namespace {

constexpr char kTodayStamp[] = "Parts\\calendar\\calendar_today.png";
// A day far outside its month puts the stamp this far off the page at most, so the sums of the
// drawing stay in range.
constexpr int64_t kCalendarCellLimit = 1 << 24;

// Rounds down for negative n too: -1 gives -1 where plain division gives 0, which keeps the column
// within 0 to 6.
int64_t FloorDiv7(int64_t n) {
  return n >= 0 ? n / kDaysInWeek : -((-n + kDaysInWeek - 1) / kDaysInWeek);
}

}  // namespace

void MonthCalendarCell(int32_t firstWeekday, int32_t day, int32_t& x, int32_t& y) {
  // In a month starting on Wednesday (3), day 15 is cell 17: row 2, column 3.
  const int64_t cell = static_cast<int64_t>(firstWeekday) + day - 1;
  const int64_t row = FloorDiv7(cell);
  const int64_t column = cell - row * kDaysInWeek;
  x = static_cast<int32_t>(CCalender2::kFirstCellX + CCalender2::kCellWidth * column);
  y = static_cast<int32_t>(std::clamp<int64_t>(
      CCalender2::kFirstCellY + CCalender2::kCellHeight * row, -kCalendarCellLimit,
      kCalendarCellLimit));
}

CCalender2::CCalender2() : Task(kPriority) {
  kind = kKind;
  int32_t year = 0, month = 0, day = 0;
  if (g_gameData && g_gameData->gameSaveRecord) {
    year = g_gameData->GetDateYear();
    month = g_gameData->GetDateMonth();
    day = g_gameData->GetDateDay();
  }
  char name[64];
  std::snprintf(name, sizeof name, "Parts\\calendar\\calendar_%d.png", month);
  LoadCalendarPicture(monthImage, name);
  LoadCalendarPicture(todayStamp, kTodayStamp);
  // A picture that did not load counts as 1 by 1, which halves to 0 in the centring below.
  if (!monthImage.loaded) monthImage.width = monthImage.height = 1;
  if (!todayStamp.loaded) todayStamp.width = todayStamp.height = 1;
  int32_t screenWidth = 0, screenHeight = 0;
  LogicalScreenSize(&screenWidth, &screenHeight);
  x = screenWidth / 2 - monthImage.width / 2;
  y = screenHeight / 2 - monthImage.height / 2;
  MonthCalendarCell(WeekdayOfDate(year, month, 1), day, stampX, stampY);
  slideY = screenHeight;
  visible = true;
}

void CCalender2::Close() {
  state = 1;
  animationFrame = 0;
}

void CCalender2::Update() {
  if (CalendarWidgetsFrozen() || !visible) return;
  animationFrame = std::min(animationFrame + 1, kSlideFrames);
  int32_t screenWidth = 0, screenHeight = 0;
  LogicalScreenSize(&screenWidth, &screenHeight);
  const float height = static_cast<float>(screenHeight);
  const float frames = static_cast<float>(animationFrame) * 255.0f / kSlideFrames;
  if (state == 0) {
    // At a share of 0.75 on a screen 1080 high, slideY is 270 and the stamp is drawn at 175
    // percent.
    const float share = EaseArriving(animationFrame, kSlideFrames);
    slideY = static_cast<int32_t>(height - height * share);
    stampScale = 400.0f - 300.0f * share;
    alpha = frames;
    return;
  }
  slideY = static_cast<int32_t>(height * EaseLeaving(animationFrame, kSlideFrames));
  alpha = 255.0f - frames;
  if (animationFrame == kSlideFrames) {
    visible = false;
    delete this;
  }
}

void CCalender2::Draw() {
  if (!visible) return;
  monthImage.Draw(x, y + slideY, 0, static_cast<int32_t>(alpha));
  // The stamp's centre on its cell, scaled about that centre.
  const float scale = stampScale / 100.0f;
  todayStamp.DrawScaled(static_cast<float>(x + stampX - todayStamp.centerX),
                        static_cast<float>(y + stampY + slideY - todayStamp.centerY), scale, scale,
                        alpha / 255.0f, true);
}

// Removes the pages at once, without the slide that Close starts. The cast selects by class, since
// a kind number can be shared, as CDate and CAdvCalendar share 56.
void DeleteMonthCalendars() {
  WalkTasks([](Task* task) {
    if (auto* page = dynamic_cast<CCalender2*>(task)) delete page;
  });
}
