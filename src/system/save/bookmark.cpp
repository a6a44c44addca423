// The save, load and select screen's life: opening, the frame's decisions and dialog answers,
// closing and what it leaves behind.
#include "system/save/bookmark.h"

#include <algorithm>

#include "base/float_to_int.h"
#include "base/log.h"
#include "display/transition/transition.h"
#include "io/button.h"
#include "io/button_host.h"
#include "io/button_set.h"
#include "io/input.h"
#include "kit/filter.h"
#include "settings/default_settings.h"
#include "settings/global_config.h"
#include "settings/global_flag.h"
#include "settings/save/game_data.h"
#include "system/dialog/dialog_manager.h"
#include "system/system_host.h"
#include "system/system_main_links.h"

namespace {

// The screen's own blur of the capture it shows when the mode has no background.
constexpr int kBlurWidth = 8;
constexpr int kBlurStrength = 1600;

int32_t ModeOf(const std::string& name) {
  if (name == "select") return CBookmark::kModeSelect;
  if (name == "load") return CBookmark::kModeLoad;
  if (name == "save") return CBookmark::kModeSave;
  return -1;
}

void PlayScreenSound(const std::string& file) {
  if (!file.empty() && g_systemMain.playSystemSound) g_systemMain.playSystemSound(file);
}

void StartTransition() {
  new CSuperTransition(CBookmark::kTransitionFrames, 255, false, "");
}

// The set, unless it was deleted behind the screen's back (a deleted task stays readable until
// the frame after next, and the screen looks every frame).
CSpriteButtonCtrl* Live(CSpriteButtonCtrl*& set) {
  if (set != nullptr && (!set->alive || set->deleted)) set = nullptr;
  return set;
}

const SaveLoadDesignSettings& NoLayout() {
  static const SaveLoadDesignSettings layout;
  return layout;
}

}  // namespace

CBookmark::CBookmark(const std::string& modeName) : Task(kPriority) {
  kind = kKind;
  mode = ModeOf(modeName);
  if (mode < 0) {
    LogError("CBookmark: unknown mode \"%s\"", modeName.c_str());
    return;
  }
  SetSystemScreenOpen(true);
  SetDialogResult(-1);
  if (CSystemHost* story = SystemStory()) story->LockButtons();
  const SaveLoadDesignSettings& layout = Layout();
  CreateButtonSets();

  slotCount = layout.maxSize;
  lastRow = std::min(slotCount, kLastFittingRow);
  if (slotCount > kLastFittingRow) {
    LogError("CBookmark: %d slots do not fit the list; slots %d to %d are not shown", slotCount,
             kLastFittingRow + 1, slotCount);
  }
  rows.resize(static_cast<size_t>(std::max(lastRow + 1, 0)));
  buildCursor = lastRow;

  LoadBackground();
  StartTransition();
  PlayScreenSound(layout.se.seOpen);
  if (slotList == nullptr || backSet == nullptr) return;
  if (!layout.se.seClick.empty()) slotList->LoadClickSound(layout.se.seClick);
  if (!layout.se.seOver.empty()) slotList->LoadOverSound(layout.se.seOver);

  // The list opens where the last save is.
  const int32_t lastSaveNo = g_globalConfig ? g_globalConfig->lastSaveNo : 0;
  const double scroll = (static_cast<double>(lastSaveNo) - 1.0) * layout.base.size[1] -
                        layout.base.area[1] + layout.base.position[1];
  const double range = std::max(0.0f, slotList->ScrollRange());
  slotList->scrollY = static_cast<float>(std::clamp(scroll, 0.0, range));
}

CBookmark::~CBookmark() {
  if (Live(slotList)) {
    scrollPosition = slotList->scrollY;
    slotList->Destroy();
  }
  if (Live(backSet)) backSet->Destroy();
  if (mode < 0) return;
  SetSystemScreenOpen(false);
  if (g_systemMain.globalFlag) g_systemMain.globalFlag->Save();
  if (CSystemHost* story = SystemStory()) story->UnlockButtons();
  if (g_globalConfig) {
    g_globalConfig->bookmarkPosition =
        static_cast<uint32_t>(std::max(0, TruncateToInt(scrollPosition)));
    g_globalConfig->SaveFile(g_globalConfig->UserFilePath());
  }
}

const SaveLoadDesignSettings& CBookmark::Layout() const {
  return g_defaultSettings ? g_defaultSettings->configDesign.gameData : NoLayout();
}

void CBookmark::CreateButtonSets() {
  const SaveLoadDesignSettings& layout = Layout();
  for (CSpriteButtonCtrl** set : {&slotList, &backSet}) {
    *set = new CSpriteButtonCtrl();
    // Without both the screen closes in its first update.
    if (*set == nullptr) return;
    (*set)->closeOnSelect = false;
    (*set)->resetResultEachFrame = true;
    (*set)->SetOffset(0.0f, 0.0f);
    (*set)->SetPriority(kPriority);
  }
  slotList->scrollable = true;
  backSet->scrollable = false;
  if (!layout.slider.file.empty()) {
    slotList->SetScrollBar(layout.slider.position[0], layout.slider.position[1],
                           layout.sliderBar.position[0], layout.sliderBar.position[1],
                           layout.slider.file, layout.sliderBar.file, layout.sliderBar.over);
  }
  slotList->contentExtra = layout.underScrollMargin;
  // The whole list scrolls from the start, before its lower rows are built.
  const double bottom = layout.base.position[1] +
                        (static_cast<double>(std::min(layout.maxSize, kLastFittingRow)) + 1.0) *
                            layout.base.size[1];
  slotList->contentHeight = std::max(0, TruncateToInt(bottom));
  if (mode != kModeSelect && layout.back.enable) {
    CButton* back = backSet->AddButton(kBackButton, layout.back.file, layout.back.over,
                                       static_cast<float>(layout.back.position[0]),
                                       static_cast<float>(layout.back.position[1]), true);
    if (back) back->fixed = true;
  }
  if (layout.base.enableArea) {
    slotList->clip = true;
    slotList->clipLeft = layout.base.area[0];
    slotList->clipTop = layout.base.area[1];
    slotList->clipRight = layout.base.area[2];
    slotList->clipBottom = layout.base.area[3];
  }
}

void CBookmark::LoadBackground() {
  const SaveLoadDesignSettings& layout = Layout();
  const ElementSettings& element = mode == kModeSelect ? layout.backgroundSelect
                                   : mode == kModeLoad ? layout.backgroundLoad
                                                       : layout.backgroundSave;
  if (element.enable && background.Load(false, false, true, element.file)) {
    backgroundX = element.position[0];
    backgroundY = element.position[1];
    return;
  }
  // No picture of its own: the screen behind, blurred.
  background.CaptureScreen();
  if (background.graph != -1) {
    GraphFilter(background.graph, kGraphFilterGauss, kBlurWidth, kBlurStrength);
  }
}

void CBookmark::Update() {
  if (mode < 0) {
    delete this;
    return;
  }
  if (!Live(slotList) || !Live(backSet)) {
    Close();
    return;
  }
  if (frameCounter < INT32_MAX) ++frameCounter;
  // A dialog over the screen has the input; its answer is read once it is gone.
  if (CountTasksOfKind(CDialogManager::kKind) > 0) {
    dialogOpen = true;
    slotList->locked = true;
    backSet->locked = true;
    return;
  }
  scrollPosition = slotList->scrollY;
  BuildDueRows();
  SlideRows();
  if (dialogOpen) {
    // The frame the dialog went: its answer, and nothing of the press that gave it.
    dialogOpen = false;
    slotList->locked = false;
    backSet->locked = false;
    slotList->result = -1;
    backSet->result = -1;
    DialogAnswered();
    return;
  }
  SetDialogResult(-1);
  HandleRowDecision();
  // The select mode offers no way back while a slot can be chosen; a list without rows (a
  // negative slot count) or whose rows have no picture to click still lets the player go.
  if (dialogOpen || (mode == kModeSelect && AnyRowChoosable())) return;
  CInput* input = g_buttonHost.input;
  if (backSet->result == kBackButton || (input && input->IsCancelPressed())) Close();
}

bool CBookmark::AnyRowChoosable() const {
  for (int32_t row = 0; row <= lastRow; ++row) {
    // A row still to be built may yet be chosen.
    if (!rows[static_cast<size_t>(row)].built) return true;
    const CButton* button = slotList->GetButton(RowButton(row));
    if (button && button->clickable &&
        (button->hitWidth > 0 || CButton::LoadedSurface(button->normalImage) != nullptr)) {
      return true;
    }
  }
  return false;
}

bool CBookmark::DialogAnswered() {
  const int32_t answer = DialogResult();
  SetDialogResult(-1);
  if (answer != CDialogManager::kAnswerYes) return true;
  switch (pendingDialog) {
    case kDialogSave:
    case kDialogOverwrite:
      TakeOffMarks();
      BuildRow(chosenSlot);
      return true;
    case kDialogDelete:
      BuildRow(chosenSlot);
      return true;
    case kDialogDataSelect:
      // The slot the adventure menu's save writes to from now on.
      if (g_gameData) g_gameData->scriptSaveData.bookmarkNo = chosenSlot;
      Close();
      return false;
    default:
      Close();
      return false;
  }
}

void CBookmark::HandleRowDecision() {
  const int32_t decided = slotList->result;
  if (decided < kFirstRowButton) return;
  slotList->result = -1;
  const int32_t row = (decided - kFirstRowButton) / 2;
  if (row < 0 || row > lastRow) return;
  chosenSlot = row;
  if ((decided - kFirstRowButton) % 2 == 1) {
    AskDialog(kDialogDelete, row);
    return;
  }
  const bool holdsSave = rows[static_cast<size_t>(row)].holdsSave;
  switch (mode) {
    case kModeSave:
      AskDialog(holdsSave ? kDialogOverwrite : kDialogSave, row);
      break;
    case kModeLoad:
      AskDialog(kDialogLoad, row);
      break;
    default:
      AskDialog(holdsSave ? kDialogLoad : kDialogDataSelect, row);
      break;
  }
}

void CBookmark::AskDialog(int32_t dialogKind, int32_t slot) {
  pendingDialog = dialogKind;
  chosenSlot = slot;
  if (new CDialogManager(dialogKind, slot, "") == nullptr) return;
  dialogOpen = true;
  slotList->locked = true;
  backSet->locked = true;
}

void CBookmark::Close() {
  if (CSystemHost* story = SystemStory()) story->UnlockButtons();
  PlayScreenSound(Layout().se.seClose);
  StartTransition();
  delete this;
}

void CBookmark::Draw() {
  if (mode < 0 || !background.loaded || background.graph == -1) return;
  background.Draw(backgroundX, backgroundY, 0, 255);
}
