#include "widgets/gauges/adv_otokogi_meter.h"

#include <algorithm>

#include "settings/save/game_data.h"

CAdvOtokogiMeter::CAdvOtokogiMeter() : Task(4120.0f) {
  kind = 57;
}

void CAdvOtokogiMeter::Update() {
  if (state == 2) delete this;
}

void CAdvOtokogiMeter::Show() {
  if (state == 1 || state == 3 || state == 4 || state == 6) return;
  state = 3;
  frameCount = motionTimer = stateTimer = 0;
}

void CAdvOtokogiMeter::Hide() {
  if (state == 0 || state == 2 || state == 5) return;
  state = 5;
  frameCount = stateTimer = 0;
}

void CAdvOtokogiMeter::SetLevel(float value) {
  if (value == level) return;
  levelFrom = level;
  levelTimer = 240;
  // A NaN level counts as empty.
  level = levelTo = value == value ? std::clamp(value, 0.0f, 2.0f) : 0.0f;
  if (g_gameData && g_gameData->gameSaveRecord) {
    SetOtokogiMeterLevel(*g_gameData->gameSaveRecord, level);
  }
  ++bursts;
}
