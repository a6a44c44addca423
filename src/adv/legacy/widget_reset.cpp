// What a new game, a load or a replay clears of the widgets the calendar, medal and mission
// statements open.
#include "adv/adv_script.h"
#include "settings/save/game_data.h"
#include "system/extras/medal_system.h"
#include "widgets/calendar/date_display.h"
#include "widgets/calendar/month_calendar.h"
#include "widgets/shop/schedule_planner.h"
#include "widgets/phone/ssg_item_panel.h"

void CAdvScript::ResetCalendarWidgets() {
  delete date;
  date = nullptr;
  // Month pages are not kept in a slot once another opens or they close: find them all.
  DeleteMonthCalendars();
  delete schedule;
  schedule = nullptr;
  // Every item panel goes, those still swinging out too.
  ssgItem = nullptr;
  CAdvEffectSSGItem::DeleteAll();
  delete medalList;
  medalList = nullptr;
  // The calendar pictures and the SSG item panel go with the new game: the record no longer
  // shows them, so a save made before they open again does not bring them back.
  if (g_gameData && g_gameData->gameSaveRecord) {
    g_gameData->SetCalendarImage("");
    g_gameData->SetCalendarTimeImage("");
    g_gameData->gameSaveRecord->ssgItemShown = 0;
  }
}
