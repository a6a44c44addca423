// The host's side of the calendar, date, schedule and face statements: the calendar picture in
// slot 135, the month calendar in slot 136, the date display, the schedule planner and the face
// of the message window.
#include <array>
#include <cstdint>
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

CAdvCalendar* CAdvScript::AdvCalendar() const {
  return static_cast<CAdvCalendar*>(taskSlots[kCalendarSlot]);
}

void CAdvScript::OpenAdvCalendar(int32_t first, int32_t second, const std::string& image) {
  taskSlots[kCalendarSlot] = new CAdvCalendar(image, first, second, 1);
}

void CAdvScript::CloseAdvCalendar() {
  CAdvCalendar* calendar = AdvCalendar();
  taskSlots[kCalendarSlot] = nullptr;
  if (calendar) calendar->Close();
}

bool CAdvScript::SetAdvCalendarTimeImage(const std::string& image, int32_t x, int32_t y) {
  CAdvCalendar* calendar = AdvCalendar();
  if (!calendar) return false;
  calendar->SetTimeImage(image, x, y);
  return true;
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
  if (date && date->state != 2) date->Close();
  date = nullptr;
}

void CAdvScript::AddDateDays(int32_t days) {
  if (!date) date = new CDate();
  if (date) date->AddDays(days);
}

// Every open makes a new page: one still on screen keeps running beside it until the reset.
void CAdvScript::OpenMonthCalendar() {
  if (auto* page = new CCalender2()) taskSlots[kMonthCalendarSlot] = page;
}

void CAdvScript::CloseMonthCalendar() {
  auto* page = static_cast<CCalender2*>(taskSlots[kMonthCalendarSlot]);
  taskSlots[kMonthCalendarSlot] = nullptr;
  if (page) page->Close();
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
