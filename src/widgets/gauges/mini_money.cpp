/*
 * Slides a one-figure money panel in and out by a frame count and keeps its figure in step with
 * the game record. Open starts the way in; a visible panel in state 1 runs the way out and deletes
 * itself at frame 80. Whoever closes it must set frame back to 0 with the state, or the next
 * update ends it at once.
 */
#include "widgets/gauges/mini_money.h"

#include "display/screen_host.h"
#include "settings/save/game_data.h"
#include "widgets/gauges/adv_add_score.h"
#include "widgets/gauges/gauge_assets.h"
#include "widgets/gauges/gauge_figures.h"
#include "widgets/gauges/money_slide.h"

namespace {

constexpr float kPriority = 3196.0f;
constexpr int32_t kKind = 56;
constexpr int32_t kPanelX = 930;
constexpr int32_t kPanelY = 8;
constexpr int32_t kFigureX = 1200;
constexpr int32_t kFigureY = 60;
constexpr int32_t kPopupShift = 16;

bool HasRecord() {
  return g_gameData && g_gameData->gameSaveRecord;
}

int32_t ScreenWidth() {
  int32_t width = 0, height = 0;
  LogicalScreenSize(&width, &height);
  return width;
}

}  // namespace

CMiniMoney::CMiniMoney() : Task(kPriority) {
  kind = kKind;
  LoadGaugePicture(panelImage, "Parts\\money\\status_money2.png");
  SetUpMoneyFigure(moneyFigure);
  LoadGaugeDigits(moneyFigure, "Parts\\figure\\g\\");
  LoadGaugeSound(changeSound, "Parts\\money\\up.wav");
}

void CMiniMoney::Update() {
  if (GaugesFrozen() || !visible) return;
  if (frame < kMoneySlideFrames) ++frame;
  // On a screen 1280 wide the way in gives about 624 at frame 1 and 0 at frame 80; the way out
  // ends at 640.
  slideX = MoneySlideX(state == 1, frame, ScreenWidth());
  if (state == 1 && frame >= kMoneySlideFrames) {
    visible = false;
    delete this;
  }
}

void CMiniMoney::Draw() {
  if (!visible) return;
  const int32_t slide = static_cast<int32_t>(slideX);
  panelImage.Draw(kPanelX + slide, kPanelY, 0, 255);
  moneyFigure.Draw(kFigureX + slide, kFigureY);
}

void CMiniMoney::Open() {
  if (state == 0) return;
  state = 0;
  frame = 0;
  visible = true;
  slideX = MoneySlideX(false, 0, ScreenWidth());
  if (HasRecord()) JumpFigureTo(moneyFigure, g_gameData->GetMoney());
}

void CMiniMoney::Popup(int64_t amount) {
  // The popup starts from where the figure is drawn now, even in mid-slide: 1184, 44 at rest.
  new CAdvAddScore(amount > 0 ? kPopupPlusDigits : kPopupMinusDigits, amount,
                   static_cast<float>(kFigureX + static_cast<int32_t>(slideX) - kPopupShift),
                   static_cast<float>(kFigureY - kPopupShift));
}

void CMiniMoney::AddMoney(int64_t amount) {
  if (!HasRecord()) return;
  // The figure takes the amount read back from the record, so it stops at the record's limit while
  // the popup still shows the amount asked for.
  g_gameData->AddMoney(amount);
  CountFigureTo(moneyFigure, g_gameData->GetMoney());
  Popup(amount);
  if (amount > 0) changeSound.Play(false, 0, 0, 1);
}

void CMiniMoney::SubMoney(int64_t amount) {
  if (!HasRecord()) return;
  g_gameData->AddMoney(-amount);
  CountFigureTo(moneyFigure, g_gameData->GetMoney());
  Popup(-amount);
}
