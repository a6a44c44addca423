// The host's side of the calendar, date, schedule and face statements: the calendar picture in
// slot 135, the month calendar in slot 136, the date display, the schedule planner and the face
// of the message window.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <string>

#include "adv/adv_script.h"
#include "adv/window/message_window.h"
#include "display/spine/spine_object.h"
#include "display/sprite.h"
#include "settings/save/game_data.h"
#include "widgets/calendar/adv_calendar.h"
#include "widgets/calendar/date_display.h"
#include "widgets/calendar/month_calendar.h"
#include "widgets/shop/schedule_planner.h"

namespace {

constexpr int32_t kMonthCalendarKind = 56;
constexpr float kMonthCalendarPriority = 3195.0f;
constexpr int32_t kMonthCalendarX = 92;
constexpr int32_t kMonthCalendarY = 208;
constexpr int32_t kCellWidth = 99;
constexpr int32_t kCellHeight = 65;
constexpr int32_t kFirstCellX = 231;
constexpr int32_t kFirstCellY = 246;

}  // namespace

CAdvCalendar* CAdvScript::AdvCalendar() const {
  return static_cast<CAdvCalendar*>(taskSlots[kCalendarSlot]);
}

void CAdvScript::OpenAdvCalendar(int32_t first, int32_t second, const std::string& image) {
  taskSlots[kCalendarSlot] = new CAdvCalendar(first, second, 1, image);
}

void CAdvScript::CloseAdvCalendar() {
  CAdvCalendar* calendar = AdvCalendar();
  taskSlots[kCalendarSlot] = nullptr;
  if (!calendar) return;
  if (calendar->state >= 2) {
    delete calendar;
    return;
  }
  calendar->state = 2;
  calendar->counters[0] = calendar->counters[1] = 0;
}

void CAdvScript::SetAdvCalendarTimeImage(const std::string& image, int32_t x, int32_t y) {
  if (CAdvCalendar* calendar = AdvCalendar()) calendar->SetTimeImage(image, x, y);
}

void CAdvScript::ShowAdvCalendar() {
  if (CAdvCalendar* calendar = AdvCalendar()) calendar->Show();
}

void CAdvScript::HideAdvCalendar() {
  if (CAdvCalendar* calendar = AdvCalendar()) calendar->Hide();
}

void CAdvScript::OpenDate() {
  if (!date) date = new CDate();
  if (date) date->Open();
}

void CAdvScript::CloseDate() {
  if (date && date->state != 2) {
    date->state = 2;
    date->counter = 0;
  }
  date = nullptr;
}

void CAdvScript::AddDateDays(int32_t days) {
  if (!date) date = new CDate();
  if (date) date->AddDays(days);
}

// Today's cell: the first of the month sits in its weekday's column of the first row.
void CAdvScript::OpenMonthCalendar() {
  delete taskSlots[kMonthCalendarSlot];
  taskSlots[kMonthCalendarSlot] = nullptr;
  auto* calendar = new CCalender2();
  if (!calendar) return;
  taskSlots[kMonthCalendarSlot] = calendar;
  calendar->kind = kMonthCalendarKind;
  calendar->SetPriority(kMonthCalendarPriority);
  calendar->x = kMonthCalendarX;
  calendar->y = kMonthCalendarY;
  calendar->cellWidth = kCellWidth;
  calendar->cellHeight = kCellHeight;
  calendar->markerImage = "Parts\\calendar\\calendar_today.png";
  if (!g_gameData || !g_gameData->gameSaveRecord) return;
  const int32_t year = g_gameData->GetDateYear();
  const int32_t month = g_gameData->GetDateMonth();
  const int32_t day = g_gameData->GetDateDay();
  char image[64];
  std::snprintf(image, sizeof image, "Parts\\calendar\\calendar_%d.png", month);
  calendar->image = image;
  const int64_t w = WeekdayOfFirstDay(year, month);
  const int64_t cell = w + static_cast<int64_t>(day) - 1;
  // A day out of the month's range still lands in the grid's columns.
  calendar->markerX = static_cast<int32_t>(((cell % 7) + 7) % 7 * kCellWidth + kFirstCellX);
  calendar->markerY = static_cast<int32_t>(
      std::clamp<int64_t>(cell / 7 * kCellHeight + kFirstCellY, INT32_MIN, INT32_MAX));
  calendar->closing = 0;
  calendar->active = 1;
}

void CAdvScript::CloseMonthCalendar() {
  auto* calendar = static_cast<CCalender2*>(taskSlots[kMonthCalendarSlot]);
  taskSlots[kMonthCalendarSlot] = nullptr;
  if (!calendar) return;
  calendar->closing = 1;
  calendar->counter = 0;
}

void CAdvScript::OpenSchedule(int32_t a, int32_t b, int32_t c, int32_t d, int32_t e) {
  if (!schedule) schedule = new CSchedule(a, b, c, d, e);
}

bool CAdvScript::IsScheduleFinished() const {
  return !schedule || schedule->IsFinished();
}

void CAdvScript::CloseSchedule() {
  delete schedule;
  schedule = nullptr;
}

// The skin and animation the face wears are kept in the game data only once the face has taken
// them; a name its skeleton lacks leaves both the face and the kept name as they were.
bool CAdvScript::SetFaceSkin(const std::string& skin) {
  CAdvText* window = MessageWindow();
  if (!window || !window->faceSprite) return true;
  if (!window->faceSprite->SetSpineSkin(skin)) return false;
  if (g_gameData) g_gameData->faceSkinName = skin;
  return true;
}

// Replaces what plays on the face's first track at once; the same name again does not restart it.
void CAdvScript::SetFaceAnimation(const std::string& name, bool once) {
  CAdvText* window = MessageWindow();
  if (!window || !window->faceSprite) return;
  CSprite& face = *window->faceSprite;
  if (face.kind == kSpriteSkeleton && face.spine) {
    face.spine->SetAnimation(name, 0, !once);
    if (!face.spine->HasAnimation(name)) return;
  }
  if (g_gameData) {
    g_gameData->faceAnimationName = name;
    g_gameData->faceAnimationOnce = once ? 1 : 0;
  }
}

void CAdvScript::AddFaceAnimation(const std::string& name, int32_t track, float delay) {
  CAdvText* window = MessageWindow();
  if (window && window->faceSprite) window->faceSprite->SetSpineAnimation(name, true, track, delay);
}
