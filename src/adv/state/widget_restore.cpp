// The widgets a loaded story shows again, made through the same host operations the statements
// use and set from the record: the calendar pictures, the vibe button, the otokogi meter, the
// life bars, the money displays, the date, the water gun and the SSG item panel.
#include <string>

#include "adv/adv_script.h"
#include "settings/save/game_data.h"
#include "settings/save/record_text.h"
#include "widgets/gauges/adv_otokogi_meter.h"
#include "widgets/gauges/adv_vibe_button.h"
#include "widgets/phone/ssg_item_panel.h"
#include "widgets/watergun/water_gun.h"

namespace {

constexpr int32_t kLifeBarCount = 16;
// The meter's state while it is not on screen.
constexpr int32_t kMeterAbsent = 2;

}  // namespace

void CAdvScript::RestoreWidgets() {
  if (!g_gameData || !g_gameData->gameSaveRecord) return;
  const GameSaveRecord& record = *g_gameData->gameSaveRecord;

  const std::string calendar = RecordText(record.calendarImage);
  if (!calendar.empty()) {
    OpenAdvCalendar(record.calendarValues[0], record.calendarValues[1], calendar);
    const std::string time = RecordText(record.calendarTimeImage);
    if (!time.empty()) {
      SetAdvCalendarTimeImage(time, record.calendarTimeValues[0], record.calendarTimeValues[1]);
    }
  }

  if (record.vibeButtonValue0 != 0) {
    OpenVibeButton();
    if (auto* button = static_cast<CAdvVibeButton*>(taskSlots[kVibeButtonSlot])) {
      button->Restore();
    }
  }

  if (record.value894332 != kMeterAbsent) {
    OpenOtokogiMeter(false);
    if (otokogiMeter) otokogiMeter->Restore(record.value894332, OtokogiMeterLevel(record));
  }

  for (int32_t n = 0; n < kLifeBarCount; ++n) {
    if (record.lifeBars[n].present) RestoreLifeBar(n);
  }

  if (record.moneyShown) OpenMoney();
  if (record.miniMoneyShown) OpenMiniMoney();
  if (record.byte11068) OpenDate();

  // The gun is the story's from the statement that offers it: a save from before then has none.
  if (record.story.waterGun) {
    CWaterGun::Offer();
  } else {
    CWaterGun::Withdraw();
  }
}

void CAdvScript::RestoreSsgItemPanel() {
  if (!g_gameData || !g_gameData->gameSaveRecord || !g_gameData->gameSaveRecord->ssgItemShown) {
    return;
  }
  delete ssgItem;
  ssgItem = nullptr;
  OpenSsgItemPanel();
}
