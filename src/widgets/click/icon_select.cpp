/*
 * Shows icons in rows and reports which one was clicked, with the game record saying which slots
 * are in use and the button array holding their pictures. Update and Draw both go through Layout,
 * so an icon is tested for clicks exactly where it is drawn. AddIcon fills the button and the
 * record entry together.
 */
#include "widgets/click/icon_select.h"

#include <cstring>

#include "base/log.h"
#include "display/particle/effect_host.h"
#include "display/screen_host.h"
#include "settings/save/game_data.h"
#include "settings/save/record_text.h"
#include "widgets/widget_host.h"

namespace {

constexpr float kIconSelectPriority = 3195.0f;
constexpr char kOverSound[] = "Parts\\IconSelect\\over.wav";
constexpr char kClickSound[] = "Parts\\IconSelect\\click.wav";
// The tooltip stands this far below its icon.
constexpr int32_t kTooltipGap = 4;

GameSaveRecord* Record() {
  return g_gameData ? g_gameData->gameSaveRecord : nullptr;
}

// Cut at the last whole character that fits; a cut is logged.
template <size_t N>
void StoreIconText(char (&field)[N], const std::string& text, const char* what) {
  StoreRecordText(field, text);
  // The logged length can be less than N - 1, when a character of several bytes would have
  // straddled the end.
  if (text.size() > N - 1) {
    LogWarning("icon %s of %zu bytes cut to %zu bytes", what, text.size(), std::strlen(field));
  }
}

}  // namespace

CIconSelect::CIconSelect() : Task(kIconSelectPriority) {
  kind = kKind;
}

// Unused slots take no room, so later icons move up. On a screen 1280 wide the limit is 896: icons
// 300 wide reach 300, 600 and 900, so the third ends the row and the fourth starts the next.
template <typename Visit>
void CIconSelect::Layout(Visit visit) {
  const GameSaveRecord* record = Record();
  if (!record) return;
  int32_t screenWidth = 0, screenHeight = 0;
  LogicalScreenSize(&screenWidth, &screenHeight);
  int64_t x = 0, y = 0;
  for (int32_t i = 0; i < kIcons; ++i) {
    if (!record->iconSelect[i].inUse) continue;
    CPlainButton& button = buttons[static_cast<size_t>(i)];
    visit(i, static_cast<int32_t>(x), static_cast<int32_t>(y));
    // The icon that passes the margin still stands in its row; the next row starts below it.
    x += button.image.width;
    if (x > screenWidth - kRowMargin) {
      // The step down is the height of the icon that ended the row.
      y += button.image.height;
      x = 0;
    }
  }
}

void CIconSelect::Update() {
  if (SystemScreenHoldsWidgets()) return;
  // A click lasts for one update. The return above comes first, so a selection made just before a
  // system screen opens is kept while it is open.
  selected = -1;
  Layout([this](int32_t i, int32_t x, int32_t y) {
    if (buttons[static_cast<size_t>(i)].Update(x, y)) selected = i;
  });
}

void CIconSelect::Draw() {
  Layout([this](int32_t i, int32_t x, int32_t y) { buttons[static_cast<size_t>(i)].Draw(x, y); });
}

void CIconSelect::ResetEntries() {
  if (GameSaveRecord* record = Record()) {
    for (IconSelectEntry& entry : record->iconSelect) entry.inUse = 0;
  }
  selected = -1;
}

void CIconSelect::AddIcon(int32_t n, const std::string& image, const std::string& text) {
  if (n < 0 || n >= kIcons) {
    LogError("アイコン格納番号が範囲外です 0～%dの間で設定してください", kIcons - 1);
    return;
  }
  GameSaveRecord* record = Record();
  // Takes the slot out of the layout until the button and the record both hold the new icon; inUse
  // is set again as the last step.
  if (record) record->iconSelect[n].inUse = 0;
  selected = -1;
  CPlainButton& button = buttons[static_cast<size_t>(n)];
  button.image.Load(false, false, true, image);
  button.Setup(0, 0, CPlainButton::kHalfAlphaPop, kOverSound, kClickSound, image);
  // A missing picture leaves an icon that is neither drawn nor clicked.
  button.ready = button.image.loaded;
  button.tooltipText = text;
  button.tooltipX = 0;
  // Needs the loaded picture's height: an icon 48 high has its tooltip at 52.
  button.tooltipY = button.image.height + kTooltipGap;
  button.tooltip.SetupFont();
  button.tooltip.SetText(text);
  if (!record) return;
  IconSelectEntry& entry = record->iconSelect[n];
  StoreIconText(entry.image, image, "image name");
  StoreIconText(entry.text, text, "tooltip");
  entry.inUse = 1;
}
