// The host's vibe button, otokogi meter and sixteen life bars: made and forgotten as the script
// opens and closes them, each operation doing nothing where its widget is missing.
#include <algorithm>

#include "adv/adv_script.h"
#include "settings/save/game_data.h"
#include "widgets/gauges/adv_otokogi_meter.h"
#include "widgets/gauges/adv_vibe_button.h"
#include "widgets/gauges/life_bar.h"
#include "widgets/gauges/mini_money.h"
#include "widgets/gauges/money.h"

namespace {

// Bounds every index into lifeBars and into the saved record's lifeBars, so neither array may be
// shorter than this.
constexpr int32_t kLifeBarCount = 16;

}  // namespace

void CAdvScript::OpenVibeButton() {
  // A reference to the slot itself, so the assignment below stores the new button in taskSlots.
  Task*& slot = taskSlots[kVibeButtonSlot];
  if (slot) return;
  auto* button =
      new CAdvVibeButton(vibeButton.x, vibeButton.y, vibeButton.baseImage, vibeButton.effectImage);
  slot = button;
  if (button) button->Open();
}

// Does nothing while no button is open. The number n matters only to the motion and the two label
// operations, and label only to the latter.
void CAdvScript::VibeButton(VibeButtonOp op, int32_t n, const std::string& label) {
  auto* button = static_cast<CAdvVibeButton*>(taskSlots[kVibeButtonSlot]);
  if (!button) return;
  switch (op) {
    case VibeButtonOp::kMotion:
      button->PlayMotion(n);
      break;
    case VibeButtonOp::kClose:
      button->Close();
      DetachVibeButton();
      break;
    case VibeButtonOp::kEnable:
      button->Enable();
      break;
    case VibeButtonOp::kDisable:
      button->Disable();
      break;
    case VibeButtonOp::kOn:
      button->TurnOn();
      break;
    case VibeButtonOp::kOff:
      button->TurnOff();
      break;
    case VibeButtonOp::kLow:
      button->SetLow();
      break;
    case VibeButtonOp::kMid:
      button->SetMid();
      break;
    case VibeButtonOp::kHigh:
      button->SetHigh();
      break;
    case VibeButtonOp::kGotoLabel:
      button->SetGotoLabel(n, label);
      break;
    case VibeButtonOp::kGosubLabel:
      button->SetGosubLabel(n, label);
      break;
  }
}

// With show false the meter is made but not told to show. A meter that already exists is reused.
void CAdvScript::OpenOtokogiMeter(bool show) {
  if (!otokogiMeter) otokogiMeter = new CAdvOtokogiMeter();
  if (otokogiMeter && show) otokogiMeter->Show();
}

void CAdvScript::CloseOtokogiMeter() {
  if (otokogiMeter) otokogiMeter->Close();
  // The meter is closed but not deleted here. Only the pointer is dropped, so the next open makes
  // a new meter.
  otokogiMeter = nullptr;
}

void CAdvScript::HideOtokogiMeter() {
  if (otokogiMeter) otokogiMeter->Hide();
}

void CAdvScript::SetOtokogiMeterLevel(float level) {
  if (otokogiMeter) otokogiMeter->SetLevel(level);
}

void CAdvScript::ShowOtokogiMeter() {
  if (otokogiMeter) otokogiMeter->ShowAgain();
}

// An index outside 0..15 gives null just as an unopened bar does, so callers need a single check
// for both.
CLifeBar* CAdvScript::LifeBar(int32_t n) const {
  return n >= 0 && n < kLifeBarCount ? lifeBars[static_cast<size_t>(n)] : nullptr;
}

// An existing bar is replaced, not reused. The checks come before the delete, so a bad index or a
// lack of game record leaves the old bar in place. The new bar works directly on entry n of the
// save record.
void CAdvScript::OpenLifeBar(int32_t n, const std::string& image) {
  if (n < 0 || n >= kLifeBarCount || !g_gameData || !g_gameData->gameSaveRecord) return;
  CLifeBar*& bar = lifeBars[static_cast<size_t>(n)];
  delete bar;
  bar = new CLifeBar(g_gameData->gameSaveRecord->lifeBars[n]);
  if (bar) bar->LoadImage(image);
}

void CAdvScript::SetLifeBarPosition(int32_t n, int32_t x, int32_t y) {
  if (CLifeBar* bar = LifeBar(n)) {
    bar->record->x = x;
    bar->record->y = y;
  }
}

void CAdvScript::SetLifeBarValue(int32_t n, int32_t value) {
  if (CLifeBar* bar = LifeBar(n)) bar->SetValue(value, false);
}

void CAdvScript::SetLifeBarValueNow(int32_t n, int32_t value) {
  if (CLifeBar* bar = LifeBar(n)) bar->SetValue(value, true);
}

// Turns an absolute target into a gain or a loss. With the value at 30 and a maximum of 100, a
// request for 150 is clamped to 100 and becomes Add(70), while -5 is clamped to 0 and becomes
// Sub(30). A target equal to the current value does nothing.
void CAdvScript::ChangeLifeBarTo(int32_t n, int32_t value) {
  CLifeBar* bar = LifeBar(n);
  if (!bar) return;
  const int64_t current = bar->record->value;
  const int64_t maximum = bar->record->maximum;
  // The inner max keeps the upper bound from falling below 0, since std::clamp is undefined when
  // its bounds are reversed.
  const int64_t target = std::clamp<int64_t>(value, 0, std::max<int64_t>(maximum, 0));
  if (target > current) bar->Add(target - current);
  if (target < current) bar->Sub(current - target);
}

// Sub takes a positive size, so -25 becomes Sub(25). Zero calls neither, and the amount is not
// clamped here, unlike in ChangeLifeBarTo.
void CAdvScript::AddLifeBarValue(int32_t n, int64_t amount) {
  CLifeBar* bar = LifeBar(n);
  if (!bar) return;
  if (amount > 0) bar->Add(amount);
  if (amount < 0) bar->Sub(-amount);
}

void CAdvScript::SetLifeBarMax(int32_t n, int32_t maximum) {
  if (CLifeBar* bar = LifeBar(n)) bar->SetMax(maximum);
}

void CAdvScript::SetLifeBarLevel(int32_t n, int32_t level) {
  if (CLifeBar* bar = LifeBar(n)) bar->SetLevel(level);
}

void CAdvScript::ShowLifeBar(int32_t n) {
  CLifeBar* bar = LifeBar(n);
  // A bar that is open and staying open is not opened again; one on its way out is.
  if (bar && (!bar->record->opened || bar->record->hiding)) bar->Open();
}

void CAdvScript::HideLifeBar(int32_t n) {
  CLifeBar* bar = LifeBar(n);
  // A bar already hiding is left to finish, so a repeated call does not start the hiding over.
  if (bar && bar->record->opened && !bar->record->hiding) bar->Hide();
}

void CAdvScript::SetLifeBarSubFigure(int32_t n, bool on) {
  if (CLifeBar* bar = LifeBar(n)) bar->record->levelMode = on ? 1 : 0;
}

void CAdvScript::SetLifeBarSound(int32_t n, bool on) {
  if (CLifeBar* bar = LifeBar(n)) bar->record->soundMode = on ? 1 : 0;
}

// Deletes the widgets outright, without the Close calls the script's own statements use. Each
// pointer is cleared as well, because the open methods and LifeBar take a non-null pointer for a
// live widget.
void CAdvScript::DeleteMoneyAndGauges() {
  delete money;
  money = nullptr;
  delete miniMoney;
  miniMoney = nullptr;
  delete otokogiMeter;
  otokogiMeter = nullptr;
  for (CLifeBar*& bar : lifeBars) {
    delete bar;
    bar = nullptr;
  }
}

void CAdvScript::RestoreLifeBar(int32_t n) {
  if (n < 0 || n >= kLifeBarCount || !g_gameData || !g_gameData->gameSaveRecord) return;
  CLifeBar*& bar = lifeBars[static_cast<size_t>(n)];
  delete bar;
  // A new bar starts its record over: it is made over a scratch one and then bound.
  LifeBarState scratch{};
  bar = new CLifeBar(scratch);
  // This must happen before the function returns: until then the bar's record is the local scratch
  // one, which ends with this scope.
  if (bar) bar->Restore(g_gameData->gameSaveRecord->lifeBars[n]);
}
