// The rows of the save, load and select screen: which are built when, what a row shows of its
// slot, their slide-in and the new-save mark.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <utility>

#include "base/float_to_int.h"
#include "base/log.h"
#include "display/sprite.h"
#include "display/sprite_host.h"
#include "display/text/text.h"
#include "io/button.h"
#include "io/button_set.h"
#include "settings/default_settings.h"
#include "settings/global_config.h"
#include "settings/save/game_data.h"
#include "system/save/bookmark.h"

namespace {

const FontSettings& FontOf(const ElementSettings& element) {
  const int32_t language = g_globalConfig ? g_globalConfig->languageMode : 0;
  return element.multiFontInfo[static_cast<size_t>(std::clamp(language, 0, kFontLanguageCount - 1))];
}

// "folder\NN.png" for the row's two-digit number.
std::string NumberImage(const std::string& folder, int32_t row) {
  char name[16];
  std::snprintf(name, sizeof(name), "%02d.png", row);
  if (folder.empty() || folder.back() == '\\' || folder.back() == '/') return folder + name;
  return folder + "\\" + name;
}

// The save date of the slot's record, "%04d/%02d/%02d %02d:%02d", read within its field.
std::string SaveDate(const CGameData& slot) {
  const char* date = slot.gameSaveRecord->saveDate;
  return std::string(date, strnlen(date, sizeof(slot.gameSaveRecord->saveDate)));
}

// The slot's thumbnail from the sprite cache; null, logged, when it does not load.
CSprite* AcquireThumbnail(const std::string& path) {
  CSpriteHandler* cache = g_spriteHost.cache;
  const int32_t slot = cache ? cache->Acquire(true, false, false, path) : -1;
  CSprite* sprite = slot < 0 ? nullptr : cache->Get(slot);
  if (sprite != nullptr && CButton::LoadedSurface(sprite) == nullptr) {
    // The cache keeps a failed load in its slot; this row holds no reference to it.
    cache->Release(sprite);
    sprite = nullptr;
  }
  if (sprite == nullptr) LogError("サムネイル画像の読み込みに失敗しました");
  return sprite;
}

}  // namespace

void CBookmark::BuildDueRows() {
  const SaveLoadDesignSettings& layout = Layout();
  const double rowHeight = layout.base.size[1];
  const double top = slotList->scrollY;
  const double bottom = top + slotList->screenHeight;
  // The rows in view at once (the last one waits for the background pass).
  for (int32_t i = 0; i <= std::min(lastRow, slotCount - 1); ++i) {
    if (rows[static_cast<size_t>(i)].built) continue;
    const double y = layout.base.position[1] + i * rowHeight;
    if (top - rowHeight < y && y < bottom) BuildRow(i);
  }
  // The others one at a time from the bottom up: slowly after a slot that holds a save.
  if (buildCursor < 0 || buildPeriod <= 0 || frameCounter % buildPeriod != 0) return;
  while (buildCursor >= 0 && rows[static_cast<size_t>(buildCursor)].built) --buildCursor;
  if (buildCursor < 0) return;
  buildPeriod = BuildRow(buildCursor) ? 10 : 2;
  --buildCursor;
}

bool CBookmark::BuildRow(int32_t row) {
  if (row < 0 || row > lastRow || slotList == nullptr) return false;
  const SaveLoadDesignSettings& layout = Layout();
  Row& state = rows[static_cast<size_t>(row)];
  state.built = true;
  state.holdsSave = false;
  const float rowX = static_cast<float>(layout.base.position[0]);
  const float rowY = static_cast<float>(layout.base.position[1] +
                                        static_cast<double>(row) * layout.base.size[1]);
  for (int32_t index : {RowButton(row), DeleteButton(row)}) {
    delete slotList->buttons[static_cast<size_t>(index)];
    slotList->buttons[static_cast<size_t>(index)] = nullptr;
  }
  CButton* button =
      slotList->AddButton(RowButton(row), layout.base.file, layout.base.over, rowX, rowY, true);
  if (button == nullptr) return false;
  if (layout.noPanel.enable) {
    slotList->AddButtonImage(RowButton(row), layout.noPanel.position[0], layout.noPanel.position[1],
                             NumberImage(layout.noPanel.folder, row));
  }
  // A slot that does not read shows as an empty one.
  auto slot = std::make_unique<CGameData>(g_gameData ? g_gameData->slotExtension
                                                     : std::string(kDefaultSaveExtension));
  state.holdsSave = slot->LoadSlot(row);
  if (state.holdsSave) AddSaveContents(row, rowX, rowY, *slot);
  if ((mode == kModeLoad && !state.holdsSave) || (mode == kModeSave && row == 0)) {
    button->clickable = false;
  }
  // Both buttons start left of their place and slide in from the next update on.
  state.slideTime = 0;
  for (int32_t index : {RowButton(row), DeleteButton(row)}) {
    if (CButton* placed = slotList->GetButton(index)) placed->offsetX = -kSlideDistance;
  }
  return state.holdsSave;
}

void CBookmark::AddSaveContents(int32_t row, float rowX, float rowY, const CGameData& slot) {
  const SaveLoadDesignSettings& layout = Layout();
  const int32_t index = RowButton(row);
  CButton* button = slotList->GetButton(index);
  const ScriptSaveData& saved = slot.scriptSaveData;
  if (layout.thumbnail.enable) {
    if (CSprite* sprite = AcquireThumbnail(slot.GetThumbnailPath(row))) {
      const ElementSettings& e = layout.thumbnail;
      button->rectDecorations.push_back({e.position[0], e.position[1], e.size[0], e.size[1], sprite});
    }
  }
  auto addText = [&](const ElementSettings& e, const std::string& text) {
    if (e.enable) slotList->AddButtonText(index, e.position[0], e.position[1], FontOf(e), text);
  };
  addText(layout.timestamp, SaveDate(slot));
  addText(layout.title, saved.saveTitle);
  if (layout.message.enable) {
    const ElementSettings& e = layout.message;
    auto text = std::make_unique<CText>();
    text->ApplyFontSettings(FontOf(e), 1.0f);
    // The message keeps within the element's box.
    text->areaWidth = e.size[0] > 0 ? e.size[0] : 1024;
    text->areaHeight = e.size[1] > 0 ? e.size[1] : 576;
    text->SetupFont();
    text->SetText(saved.saveMessage);
    button->textDecorations.push_back({e.position[0], e.position[1], std::move(text)});
  }
  if (layout.deleteButton.enable) {
    const ElementSettings& e = layout.deleteButton;
    slotList->AddButton(DeleteButton(row), e.file, e.over, rowX + static_cast<float>(e.position[0]),
                        rowY + static_cast<float>(e.position[1]), true);
  }
  if (layout.progress.enable) {
    char number[16];
    std::snprintf(number, sizeof(number), "%3d",
                  TruncateToInt(slot.GetVariableValue(layout.progress.variable)));
    addText(layout.progress, number);
  }
  for (const ElementSettings& icon : layout.icon) {
    if (slot.GetVariableValue(icon.variable) == icon.variableNum) {
      slotList->AddButtonImage(index, icon.position[0], icon.position[1], icon.file);
    }
  }
  if (g_globalConfig && row == g_globalConfig->lastSaveNo) {
    slotList->SetButtonMark(index, layout.newMark.position[0], layout.newMark.position[1],
                            layout.newMark.file);
  }
}

void CBookmark::SlideRows() {
  const int64_t total = EasedTotal(kSlideFrames);
  for (size_t i = 0; i < rows.size(); ++i) {
    Row& row = rows[i];
    if (!row.built || row.slideTime > kSlideFrames) continue;
    // Decelerating: quick at first, settling into place.
    const int64_t covered = EasedSteps(kSlideFrames, row.slideTime) * kSlideDistance / total;
    const int32_t offset = static_cast<int32_t>(covered) - kSlideDistance;
    const int32_t n = static_cast<int32_t>(i);
    for (int32_t index : {RowButton(n), DeleteButton(n)}) {
      if (CButton* button = slotList->GetButton(index)) button->offsetX = offset;
    }
    ++row.slideTime;
  }
}

void CBookmark::TakeOffMarks() {
  for (size_t i = 0; i < rows.size(); ++i) {
    if (!rows[i].built) continue;
    if (CButton* button = slotList->GetButton(RowButton(static_cast<int32_t>(i)))) {
      CButton::ReleaseImage(button->markSprite);
    }
  }
}
