#include "widgets/gauges/adv_vibe_button.h"

#include <algorithm>
#include <cstring>

#include "base/log.h"
#include "settings/save/game_data.h"
#include "settings/save/record_text.h"

namespace {

constexpr size_t kLabelBytes = 256;

void CopyLabel(char (&field)[kLabelBytes], const std::string& label) {
  const size_t length = std::min(label.size(), kLabelBytes - 1);
  std::memcpy(field, label.data(), length);
  std::memset(field + length, 0, kLabelBytes - length);
}

GameSaveRecord* Record() {
  return g_gameData ? g_gameData->gameSaveRecord : nullptr;
}

}  // namespace

CAdvVibeButton::CAdvVibeButton(const std::string& base, const std::string& effect, int32_t atX,
                               int32_t atY)
    : Task(4120.0f), baseImage(base), effectImage(effect), x(atX), y(atY) {
  kind = 57;
  Open();
}

void CAdvVibeButton::Update() {
  if (state == 3) delete this;
}

void CAdvVibeButton::Open() {
  if (state == 0 || state == 1 || state == 2) return;
  state = 2;
  motionTimer = stateTimer = frameCount = 0;
  motion = 1;
}

void CAdvVibeButton::Close() {
  if (state != 3 && state != 8) {
    state = 3;
    frameCount = stateTimer = 0;
    choiceButtons = false;
  }
  labels = {};
  StoreLabels();
}

void CAdvVibeButton::Enable() {
  if (state == 4) return;
  state = 4;
  clickable = true;
  motion = 4;
  motionTimer = 0;
  ++bursts;
}

void CAdvVibeButton::Disable() {
  if (state != 6 && state != 0) {
    state = 6;
    clickable = false;
    motion = 1;
    motionTimer = 0;
    choiceButtons = false;
  }
  labels = {};
  selectedLabel = 0;
  StoreLabels();
}

void CAdvVibeButton::TurnOn() {
  motion = 3;
  ++bursts;
}

void CAdvVibeButton::TurnOff() {
  if (state == 4) return;
  state = 4;
  clickable = true;
  motion = 4;
}

// The motion set on entering a level, by the state left: 11, 10, 9 and any other (-1: none).
void CAdvVibeButton::SetLevel(int32_t newState, const std::array<int32_t, 4>& motions) {
  const size_t from = state == 11 ? 0 : state == 10 ? 1 : state == 9 ? 2 : 3;
  if (motions[from] >= 0) motion = motions[from];
  motionTimer = 0;
  state = newState;
  clickable = false;
  bursts += 2;
}

void CAdvVibeButton::SetHigh() {
  SetLevel(9, {13, 12, -1, 6});
}

void CAdvVibeButton::SetMid() {
  SetLevel(10, {11, -1, 8, 8});
}

void CAdvVibeButton::SetLow() {
  SetLevel(11, {-1, 10, 10, 10});
}

void CAdvVibeButton::PlayMotion(int32_t newMotion) {
  motion = newMotion;
  motionTimer = 0;
}

void CAdvVibeButton::SetGotoLabel(int32_t n, const std::string& label) {
  SetLabel(n, label, 0);
}

void CAdvVibeButton::SetGosubLabel(int32_t n, const std::string& label) {
  SetLabel(n, label, 1);
}

void CAdvVibeButton::SetLabel(int32_t n, const std::string& label, uint8_t asGosub) {
  selectedLabel = 0;
  gosub = asGosub;
  if (n >= 0 && n < 2) labels[static_cast<size_t>(n)] = label.substr(0, kLabelBytes - 1);
  choiceButtons = !labels[0].empty() && !labels[1].empty();
  StoreLabels();
}

void CAdvVibeButton::Restore() {
  const GameSaveRecord* record = Record();
  if (!record) return;
  // Read before the level is applied: disabling empties the saved labels.
  const std::array<std::string, 2> saved = {RecordText(record->widgetText893819),
                                            RecordText(record->widgetText894075)};
  const int32_t picked = record->vibeButtonValue1;
  const uint8_t savedGosub = record->vibeButtonFlag;
  const int32_t level = record->vibeButtonValue0;
  switch (level) {
    case 1:
      break;
    case 2:
      Enable();
      break;
    case 3:
      Disable();
      break;
    case 4:
      SetLow();
      break;
    case 5:
      SetMid();
      break;
    case 6:
      SetHigh();
      break;
    default:
      LogWarning("vibe button: saved level %d is not known; the button stays as opened", level);
      break;
  }
  for (size_t n = 0; n < labels.size(); ++n) labels[n] = saved[n].substr(0, kLabelBytes - 1);
  selectedLabel = picked == 1 ? 1 : 0;
  gosub = savedGosub != 0 ? 1 : 0;
  choiceButtons = !labels[0].empty() && !labels[1].empty();
  StoreLabels();
}

void CAdvVibeButton::StoreLabels() const {
  GameSaveRecord* record = Record();
  if (!record) return;
  record->vibeButtonValue1 = selectedLabel;
  CopyLabel(record->widgetText893819, labels[0]);
  CopyLabel(record->widgetText894075, labels[1]);
  record->vibeButtonFlag = gosub;
}
