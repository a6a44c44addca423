/*
 * Runs a life bar whose lasting state sits in a LifeBarState record that the bar points to but
 * does not own. The setters limit the new number, write it to the record and tell the matching
 * digit figure to jump or count. Update then notices what the figures do, plays the sound, feeds
 * the sparkles and moves the slide; Draw paints from the record, the slide and the last shown
 * value. Both do nothing until Open has marked the record opened.
 */
#include "widgets/gauges/life_bar.h"

#include <algorithm>
#include <iterator>
#include <string>

#include "base/float_to_int.h"
#include "base/log.h"
#include "display/screen_host.h"
#include "settings/save/game_data.h"
#include "settings/save/record_text.h"
#include "widgets/gauges/adv_add_score.h"
#include "widgets/gauges/gauge_assets.h"
#include "widgets/gauges/gauge_figures.h"
#include "widgets/gauges/star_effect.h"

namespace {

constexpr float kPriority = 3195.0f;
constexpr int32_t kKind = 56;
constexpr int32_t kOpenSlide = 800;
constexpr int32_t kHideSlide = 10;
constexpr double kSlideFactor = 1.1;
constexpr int32_t kFillX = 22;
constexpr int32_t kFillY = 30;
constexpr int32_t kPopupX = 190;
constexpr int32_t kSparkleRise = 64;
constexpr int32_t kSparkleFall = 8;
constexpr int32_t kSparkleLimit = 128;
constexpr int32_t kStarShift = 48;

// An offset the script gave plus the slide, held far off screen rather than overflowing.
int32_t DrawPosition(int32_t offset, int32_t slide) {
  return static_cast<int32_t>(
      std::clamp<int64_t>(int64_t{offset} + slide, -int64_t{kDrawLimit}, int64_t{kDrawLimit}));
}

int32_t ScreenWidth() {
  int32_t width = 0, height = 0;
  LogicalScreenSize(&width, &height);
  return width;
}

}  // namespace

CLifeBar::CLifeBar(LifeBarState& state) : Task(kPriority), record(&state) {
  kind = kKind;
  state.opened = 0;
  state.hiding = 0;
  state.soundMode = 1;
  state.levelMode = 1;
  state.maximum = 64;
  state.value = 0;
  state.level = 1;
  state.x = 0;
  state.y = 0;
  std::fill(std::begin(state.reserved140), std::end(state.reserved140), 0);
  std::fill(std::begin(state.reserved153), std::end(state.reserved153), 0);
  LoadGaugePicture(fillImage, "Parts\\lifebar\\status_bar.png");
  LoadGaugeDigits(maximumFigure, "Parts\\figure\\gb\\");
  LoadGaugeDigits(valueFigure, "Parts\\figure\\gb\\");
  LoadGaugeDigits(levelFigure, "Parts\\figure\\q\\");
  LoadGaugeSound(changeSound, "Parts\\lifebar\\po.wav");
  flash_ = AcquireGaugeSprite(kSmallFlashPicture, false);
  JumpFigureTo(maximumFigure, state.maximum);
  JumpFigureTo(valueFigure, state.value);
  JumpFigureTo(levelFigure, state.level);
  // Both start equal to the figure, so the first Update neither plays the sound nor throws
  // sparkles.
  lastTargetValue = state.value;
  lastShownValue = state.value;
}

CLifeBar::~CLifeBar() {
  ReleaseGaugeSprite(flash_);
  // A bar may outlive the game record (the task list ends after the game data): only a record
  // of the live game is marked.
  const GameSaveRecord* game = g_gameData ? g_gameData->gameSaveRecord : nullptr;
  // The range test matters because `record` may point outside the live game's array, and then it
  // must not be written through here.
  if (game && record >= std::begin(game->lifeBars) && record < std::end(game->lifeBars)) {
    record->present = 0;
  }
}

void CLifeBar::LoadImage(const std::string& image) {
  // A name as long as the buffer is already too long, as one byte goes to the end mark.
  if (image.size() >= sizeof record->imageName) {
    LogWarning("LIFEBAR_LOAD: %s is cut to %zu bytes", image.c_str(),
               sizeof record->imageName - 1);
  }
  StoreRecordText(record->imageName, image);
  record->present = 1;
  // Loaded by the stored name, not the argument, so the bar shows the same picture now as after a
  // Restore.
  LoadGaugePicture(barImage, RecordText(record->imageName));
}

void CLifeBar::Open() {
  record->hiding = 0;
  record->opened = 1;
  slideX = kOpenSlide;
  SetMax(record->maximum);
  record->value = std::min(+record->value, +record->maximum);
  CountFigureTo(valueFigure, record->value);
}

void CLifeBar::Hide() {
  record->hiding = 1;
  // The slide grows by a tenth and is truncated each frame, so 10 is the smallest start that
  // moves: 10 becomes 11, while 9 becomes 9.9 and falls back to 9.
  slideX = kHideSlide;
}

void CLifeBar::SetMax(int32_t maximum) {
  record->maximum = std::min(maximum, kLifeBarMaximumLimit);
  // A figure already counting to this maximum (a bar just restored) keeps counting.
  if (maximumFigure.value != record->maximum) JumpFigureTo(maximumFigure, record->maximum);
  // Lowering the maximum pulls the value down with it, at once and without a count: 50 with a new
  // maximum of 40 shows 40.
  if (record->value > record->maximum) {
    record->value = record->maximum;
    JumpFigureTo(valueFigure, record->value);
  }
}

void CLifeBar::SetValue(int32_t value, bool now) {
  record->value = std::min(value, +record->maximum);
  if (now) {
    JumpFigureTo(valueFigure, record->value);
  } else {
    CountFigureTo(valueFigure, record->value);
  }
}

void CLifeBar::SetLevel(int32_t level) {
  record->level = std::min(level, kLifeBarLevelLimit);
  JumpFigureTo(levelFigure, record->level);
}

void CLifeBar::Add(int64_t amount) {
  // Added in 64 bits so that a large amount meets the maximum instead of overflowing. The popup
  // shows the amount asked for, not the part that fitted: 60 plus 10 with a maximum of 64 stores
  // 64 and shows 10.
  record->value =
      static_cast<int32_t>(std::min<int64_t>(int64_t{record->value} + amount, record->maximum));
  CountFigureTo(valueFigure, record->value);
  new CAdvAddScore(kPopupPlusDigits, amount, PopupX(), static_cast<float>(record->y));
}

void CLifeBar::Sub(int64_t amount) {
  record->value =
      static_cast<int32_t>(std::max<int64_t>(int64_t{record->value} - amount, 0));
  CountFigureTo(valueFigure, record->value);
  new CAdvAddScore(kPopupMinusDigits, -amount, PopupX(), static_cast<float>(record->y));
}

float CLifeBar::PopupX() const {
  return static_cast<float>(int64_t{record->x} + kPopupX);
}

void CLifeBar::Restore(LifeBarState& saved) {
  // From here on the bar reads and writes `saved`. Its numbers are limited before the figures hear
  // of them, and Open comes last, so a bar saved open slides in again.
  record = &saved;
  saved.present = 1;
  // A damaged save may leave the name without its end: it is stored back whole and ended.
  StoreRecordText(saved.imageName, RecordText(saved.imageName));
  LoadGaugePicture(barImage, RecordText(saved.imageName));
  saved.maximum = std::min(+saved.maximum, kLifeBarMaximumLimit);
  saved.value = std::min(+saved.value, +saved.maximum);
  saved.level = std::min(+saved.level, kLifeBarLevelLimit);
  CountFigureTo(maximumFigure, saved.maximum);
  CountFigureTo(valueFigure, saved.value);
  CountFigureTo(levelFigure, saved.level);
  if (saved.opened && saved.hiding) {
    // Its slide out was not saved: it would stand on screen for ever, hiding.
    saved.opened = 0;
    saved.hiding = 0;
  }
  if (saved.opened) Open();
}

int32_t CLifeBar::FillWidth() const {
  if (record->maximum <= 0 || !fillImage.loaded) return 0;
  // Uses the value the figure shows, so the fill moves with the count: 32 of 64 on a picture 200
  // wide gives 100. The clamp holds a shown value outside 0..maximum to an empty or full bar.
  const double width =
      static_cast<double>(lastShownValue) / record->maximum * static_cast<double>(fillImage.width);
  return static_cast<int32_t>(std::clamp(width, 0.0, static_cast<double>(fillImage.width)));
}

void CLifeBar::Update() {
  if (GaugesFrozen() || !record->opened) return;
  ++frameCounter;
  // The sound marks each new value once, however long the figure counts toward it.
  if (valueFigure.value != lastTargetValue) {
    // Stored even when the sound is off, so turning it on later does not play for an old change.
    lastTargetValue = valueFigure.value;
    if (record->soundMode) changeSound.Play(false, 0, 0, 1);
  }
  const int64_t shown = ShownFigureValue(valueFigure);
  if (shown != lastShownValue) {
    // Each frame of counting adds 64 up to 128, and each still frame takes 8 away. A single jump
    // from rest therefore gives stars for 8 frames, and a longer count leaves 15 more after it
    // stops.
    sparkleCounter = std::min(sparkleCounter + kSparkleRise, kSparkleLimit);
  } else {
    sparkleCounter = std::max(sparkleCounter - kSparkleFall, 0);
  }
  lastShownValue = shown;

  if (!record->hiding) {
    // Truncation brings the slide to exactly 0: 800, 727, 660 and so on, until 1 / 1.1 becomes 0.
    slideX = static_cast<int32_t>(slideX / kSlideFactor);
  } else {
    slideX = static_cast<int32_t>(std::min(slideX * kSlideFactor, 1.0e9));
    // Hiding ends by the slide alone, whatever the record's x; only then is the bar closed, and
    // Update and Draw stop working.
    if (slideX > ScreenWidth()) {
      record->opened = 0;
      record->hiding = 0;
      return;
    }
  }
  // Sparkles start here, not in the draw, so that none pile up while a system screen holds
  // the widgets still.
  if (sparkleCounter > 0) {
    // The star follows the right end of the fill: with x 100, no slide and a fill of 100 it is
    // placed at 100 + 22 + 100 - 48 = 174.
    const int32_t x = DrawPosition(record->x, slideX) + kFillX + FillWidth() - kStarShift;
    const int32_t y = DrawPosition(record->y, 0) + kFillY - kStarShift;
    new CStarEffect(static_cast<float>(x), static_cast<float>(y));
  }
}

void CLifeBar::Draw() {
  if (!record->opened) return;
  const int32_t x = DrawPosition(record->x, slideX);
  const int32_t y = DrawPosition(record->y, 0);
  barImage.Draw(x, y, 0, 255);
  maximumFigure.Draw(x + 280, y + 10);
  valueFigure.Draw(x + 200, y + 10);
  if (record->levelMode) levelFigure.Draw(x + 140, y + 3);
  // The width comes from the value Update last stored, so the fill stands still while the widgets
  // are frozen.
  const int32_t width = FillWidth();
  if (width > 0) {
    const SurfaceRect rect{x + kFillX, y + kFillY, x + kFillX + width,
                           y + kFillY + fillImage.height};
    fillImage.DrawRect(rect, nullptr, 1.0f, 0);
  }
}
