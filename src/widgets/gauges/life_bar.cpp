#include "widgets/gauges/life_bar.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "settings/save/record_text.h"

namespace {

constexpr int32_t kMaximumLimit = 9999;
constexpr int32_t kLevelLimit = 99;

}  // namespace

CLifeBar::CLifeBar(LifeBarState& state) : Task(3195.0f), record(&state) {
  kind = 56;
  state.opened = 0;
  state.hiding = 0;
  state.soundMode = 1;
  state.levelMode = 1;
  state.maximum = 64;
  state.value = 0;
  state.level = 1;
  state.x = 0;
  state.y = 0;
}

void CLifeBar::LoadImage(const std::string& image) {
  const size_t length = std::min(image.size(), sizeof record->imageName - 1);
  std::memcpy(record->imageName, image.data(), length);
  std::memset(record->imageName + length, 0, sizeof record->imageName - length);
  record->present = 1;
}

void CLifeBar::Open() {
  record->hiding = 0;
  record->opened = 1;
  slideX = 800;
  SetMax(record->maximum);
  const int32_t maximum = record->maximum;
  record->value = std::min(+record->value, maximum);
  CountTo(record->value);
}

void CLifeBar::SetMax(int32_t maximum) {
  record->maximum = std::min(maximum, kMaximumLimit);
  if (record->value > record->maximum) {
    record->value = record->maximum;
    JumpTo(record->value);
  }
}

void CLifeBar::Add(int64_t amount) {
  record->value = static_cast<int32_t>(std::min<int64_t>(record->value + amount, record->maximum));
  CountTo(record->value);
  lastPopup = amount;
  ++popups;
}

void CLifeBar::Sub(int64_t amount) {
  record->value = static_cast<int32_t>(std::max<int64_t>(record->value - amount, 0));
  CountTo(record->value);
  lastPopup = -amount;
  ++popups;
}

void CLifeBar::CountTo(int32_t value) {
  const int64_t shown = int64_t{shownValue} + countDifference;
  countDifference =
      noAnimation ? 0
                  : static_cast<int32_t>(std::clamp<int64_t>(shown - value, INT32_MIN, INT32_MAX));
  shownValue = value;
}

void CLifeBar::JumpTo(int32_t value) {
  shownValue = value;
  countDifference = 0;
}

void CLifeBar::Restore(LifeBarState& saved) {
  record = &saved;
  LoadImage(RecordText(saved.imageName));
  const int32_t maximum = std::min(+saved.maximum, kMaximumLimit);
  saved.maximum = maximum;
  saved.value = std::min(+saved.value, maximum);
  saved.level = std::min(+saved.level, kLevelLimit);
  levelText = std::to_string(saved.level);
  CountTo(saved.value);
  if (saved.opened && !saved.hiding) Open();
}
