/*
 * Shows two amounts of the game record and a days-left picture on one sliding panel. Update moves
 * the slide, reloads the days picture when the date changes and deletes the panel at the end of
 * the way out, which counts from frame 0. The four amount methods share one order: change the
 * record, read it back, count the figure, raise the popup. Without a record they do nothing.
 */
#include "widgets/gauges/money.h"

#include <cmath>
#include <cstdio>

#include "base/sine_table.h"
#include "display/screen_host.h"
#include "settings/save/game_data.h"
#include "widgets/gauges/adv_add_score.h"
#include "widgets/gauges/gauge_assets.h"
#include "widgets/gauges/gauge_figures.h"
#include "widgets/gauges/money_slide.h"

namespace {

constexpr float kPriority = 3195.0f;
constexpr int32_t kKind = 56;
constexpr int32_t kTabX = -64;
constexpr int32_t kTabY = -64;
constexpr int32_t kFigureX = 268;
constexpr int32_t kMoneyFigureY = 52;
constexpr int32_t kRepaymentFigureY = 118;
constexpr int32_t kPopupShift = 16;

bool IsLeapYear(int32_t year) {
  // 2000 and 2024 are leap years, 1900 is not.
  return year % 400 == 0 || (year % 4 == 0 && year % 100 != 0);
}

GameSaveRecord* Record() {
  return g_gameData ? g_gameData->gameSaveRecord : nullptr;
}

int32_t ScreenWidth() {
  int32_t width = 0, height = 0;
  LogicalScreenSize(&width, &height);
  return width;
}

}  // namespace

int32_t DaysLeftInMonth(const DateState& date) {
  static constexpr int32_t kLengths[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // Checked before the table is read, since the month is used as its index.
  if (date.month < 1 || date.month > 12) return 1;
  int32_t length = kLengths[date.month - 1];
  if (date.month == 2 && IsLeapYear(date.year)) length = 29;
  // 10 February 2024 gives 29 - 10 = 19. The last day gives 0, raised to 1, and a negative day is
  // held at 31, so the number fits the two digits of the picture's name. The 64-bit difference
  // can't overflow for any stored day.
  const int64_t left = int64_t{length} - date.day;
  return static_cast<int32_t>(left < 1 ? 1 : left > 31 ? 31 : left);
}

CMoney::CMoney() : Task(kPriority) {
  kind = kKind;
  LoadGaugePicture(frameImage, "Parts\\money\\status_money_nocalendar.png");
  LoadGaugePicture(tabImage, "Parts\\money\\status_money_calendar.png");
  SetUpMoneyFigure(moneyFigure);
  SetUpMoneyFigure(repaymentFigure);
  LoadGaugeDigits(moneyFigure, "Parts\\figure\\g\\");
  LoadGaugeDigits(repaymentFigure, "Parts\\figure\\r\\");
  LoadGaugeSound(changeSound, "Parts\\money\\up.wav");
  // Without a record this loads nothing, and Update tries again each frame while the panel is
  // shown.
  RefreshDaysLeft();
}

void CMoney::RefreshDaysLeft() {
  const GameSaveRecord* record = Record();
  if (!record) return;
  const DateState& date = record->date;
  // The remembered values start at -1, which no real date matches, so the first call with a record
  // loads a picture; later calls return here until the day or month changes.
  if (date.day == rememberedDay && date.month == rememberedMonth) return;
  rememberedDay = date.day;
  rememberedMonth = date.month;
  daysLeft = DaysLeftInMonth(date);
  char name[32];
  // Padded to two digits: 7 days left loads day_07.png.
  std::snprintf(name, sizeof name, "Parts\\money\\day_%02d.png", daysLeft);
  LoadGaugePicture(daysImage, name);
}

void CMoney::Update() {
  if (GaugesFrozen() || !visible) return;
  if (frame < kMoneySlideFrames) ++frame;
  ++frameCounter;
  RefreshDaysLeft();
  slideX = MoneySlideX(state == 1, frame, ScreenWidth());
  if (state == 1 && frame >= kMoneySlideFrames) {
    visible = false;
    // Nothing may touch a member after this.
    delete this;
  }
}

void CMoney::Draw() {
  if (!visible) return;
  const int32_t left = x + static_cast<int32_t>(slideX);
  // Runs on frameCounter, not frame, which stops at 80, so the tab goes on bobbing once the panel
  // is at rest. The tab and the days picture take the same offset and move as one.
  const int32_t bob =
      static_cast<int32_t>(5.0f * SineLookup(static_cast<float>(frameCounter) / 20.0f));
  frameImage.Draw(left, y, 0, 255);
  tabImage.Draw(left + kTabX, y + kTabY + bob, 0, 255);
  daysImage.Draw(left - 32, y - 8 + bob, 0, 255);
  moneyFigure.Draw(left + kFigureX, y + kMoneyFigureY);
  repaymentFigure.Draw(left + kFigureX, y + kRepaymentFigureY);
}

void CMoney::Open() {
  if (state == 0) return;
  state = 0;
  frame = 0;
  visible = true;
  slideX = MoneySlideX(false, 0, ScreenWidth());
  if (const GameSaveRecord* record = Record()) {
    JumpFigureTo(moneyFigure, record->moneyState.money);
    JumpFigureTo(repaymentFigure, record->moneyState.repayment);
  }
}

int32_t CMoney::FigureX() const {
  return x + static_cast<int32_t>(slideX) + kFigureX;
}

// figureY is counted from the panel's top. With the panel at rest in its default place, the money
// popup starts at 1182, 216 and the repayment popup at 1182, 282.
void CMoney::Popup(int64_t amount, int32_t figureY) {
  new CAdvAddScore(amount > 0 ? kPopupPlusDigits : kPopupMinusDigits, amount,
                   static_cast<float>(FigureX() - kPopupShift),
                   static_cast<float>(y + figureY - kPopupShift));
}

void CMoney::AddMoney(int64_t amount) {
  if (!Record()) return;
  g_gameData->AddMoney(amount);
  CountFigureTo(moneyFigure, g_gameData->GetMoney());
  Popup(amount, kMoneyFigureY);
  if (amount > 0) changeSound.Play(false, 0, 0, 1);
}

void CMoney::SubMoney(int64_t amount) {
  if (!Record()) return;
  g_gameData->AddMoney(-amount);
  CountFigureTo(moneyFigure, g_gameData->GetMoney());
  Popup(-amount, kMoneyFigureY);
}

void CMoney::AddRepayment(int64_t amount) {
  if (!Record()) return;
  g_gameData->AddRepayment(amount);
  CountFigureTo(repaymentFigure, g_gameData->GetRepayment());
  Popup(amount, kRepaymentFigureY);
}

void CMoney::SubRepayment(int64_t amount) {
  if (!Record()) return;
  g_gameData->AddRepayment(-amount);
  CountFigureTo(repaymentFigure, g_gameData->GetRepayment());
  Popup(-amount, kRepaymentFigureY);
  // The test is on the amount paid off, which is positive here although the popup shows it
  // negative.
  if (amount > 0) changeSound.Play(false, 0, 0, 1);
}
