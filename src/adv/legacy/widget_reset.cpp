// What a new game, a load or a replay clears of the widgets the calendar, medal and mission
// statements open.
#include "adv/adv_script.h"
#include "system/medal_system.h"
#include "widgets/date_display.h"
#include "widgets/schedule_planner.h"
#include "widgets/ssg_item_panel.h"

void CAdvScript::ResetCalendarWidgets() {
  delete date;
  date = nullptr;
  delete schedule;
  schedule = nullptr;
  delete ssgItem;
  ssgItem = nullptr;
  delete medalList;
  medalList = nullptr;
}
