// The BUTTON group: scripts define their own button screens in the game data (so a save keeps
// them), BUTTON.GET shows them and waits for a press, whose button number goes into the variable
// the statement is assigned to.
#include <cstdint>
#include <string>

#include "base/log.h"
#include "io/button_set.h"
#include "script/commands/command_dispatch_handlers.h"
#include "script/commands/extras/button_sets.h"
#include "script/commands/item_list.h"
#include "script/commands/position_list.h"
#include "script/commands/story/choice_host.h"
#include "script/interpreter/script_host.h"
#include "script/interpreter/script_thread.h"
#include "settings/save/game_data.h"

namespace {

constexpr int32_t kGetCode = 537;
constexpr int32_t kWaitCode = 538;
constexpr int32_t kImageCode = 539;
constexpr int32_t kOffCode = 540;
constexpr int32_t kFixedCode = 541;
constexpr int32_t kMarkCode = 542;
constexpr int32_t kClipCode = 543;
constexpr int32_t kSliderCode = 544;
constexpr int32_t kCloseCode = 545;
constexpr int32_t kAreaCode = 548;
constexpr int32_t kActiveCode = 549;

// The group every statement works on, made empty when missing; null without a game.
ScriptButtonGroup* ActiveGroup() {
  if (!g_gameData) return nullptr;
  SelectGroupInfo& info = g_gameData->scriptSaveData.selectGroupInfo;
  return &info.group[info.activeGroup];
}

// The item `id` of the active group, made when missing; null (logged) for an id no button slot
// holds, so that the save keeps only buttons a set can show.
ScriptButtonItem* Item(int32_t id, const char* statement) {
  if (id < 0 || id >= CSpriteButtonCtrl::kSlotCount) {
    LogError("%s: button %d is outside 0-%d; the statement is ignored", statement, id,
             CSpriteButtonCtrl::kSlotCount - 1);
    return nullptr;
  }
  ScriptButtonGroup* group = ActiveGroup();
  return group ? &group->item[id] : nullptr;
}

void SetImage(ImagePartRecord& image, const std::string& file, int32_t x, int32_t y) {
  image.enable = 1;
  image.filename = file;
  image.x = x;
  image.y = y;
}

// The button wait: true while the first set has no press yet. Then the pressed button's number
// goes into the result variable (-1 when no set could be shown, never the 0 the assignment left,
// which would read as button 0), and the thread reads on.
bool WaitForButton(CScriptThread& thread) {
  int32_t result = -1;
  if (!thread.buttonSets.empty()) {
    result = thread.buttonSets.front()->GetResult();
    if (result == -1) return true;
  }
  if (g_gameData && !g_gameData->resultVariableName.empty()) {
    SetScriptVariable(g_gameData->resultVariableName, result);
  }
  thread.NextToken();
  thread.messagePos = 0;
  if (CChoiceHost* choice = dynamic_cast<CChoiceHost*>(&thread.host)) {
    choice->ResumeModesAfterChoice();
  }
  return false;
}

bool GetButton(CScriptThread& thread) {
  thread.host.EndSceneSkip();
  if (g_gameData) g_gameData->resultVariableName = g_gameData->lastVariableName;
  ReadItemList(thread);
  // A save made while the buttons wait resumes at them.
  thread.messagePos = thread.readPos;
  ShowButtonSets(thread);
  if (CChoiceHost* choice = dynamic_cast<CChoiceHost*>(&thread.host)) {
    choice->SuspendModesForChoice();
  }
  thread.token = kWaitCode;
  return WaitForButton(thread);
}

void DefineImage(const ItemList& list) {
  ScriptButtonItem* item = Item(list.Integer(0), "BUTTON.IMAGE");
  if (!item) return;
  *item = ScriptButtonItem{};
  item->id = list.Integer(0);
  item->base.filename = list.Text(3);
  item->base.x = list.Integer(1);
  item->base.y = list.Integer(2);
  item->over.filename = list.Text(4);
}

// A clip of no size would hide every button: it is refused and the buttons stay unclipped.
void SetClipArea(const ItemList& list) {
  const int32_t width = list.Integer(2);
  const int32_t height = list.Integer(3);
  if (width < 1 || height < 1) {
    LogError("BUTTON.CLIP: a clip of %d x %d shows nothing; the statement is ignored", width,
             height);
    return;
  }
  if (ScriptButtonGroup* group = ActiveGroup()) {
    group->clipArea = ClipAreaRecord{1, list.Integer(0), list.Integer(1), width, height};
  }
}

void DefineSlider(const ItemList& list) {
  ScriptButtonGroup* group = ActiveGroup();
  if (!group) return;
  ScriptSliderRecord& slider = group->verticalSlider;
  slider.enable = 1;
  SetImage(slider.base, list.Text(2), list.Integer(0), list.Integer(1));
  SetImage(slider.bar, list.Text(5), list.Integer(3), list.Integer(4));
  SetImage(slider.barOver, list.Text(6), list.Integer(3), list.Integer(4));
}

void CloseButtons(CScriptThread& thread) {
  for (CSpriteButtonCtrl* set : thread.buttonSets) set->Close();
  thread.buttonSets.clear();
  if (g_gameData) g_gameData->scriptSaveData.selectGroupInfo.group.clear();
}

// BUTTON.AREA and BUTTON.ACTIVE: the selected look of a choice-table entry.
void SelectEntry(CScriptThread& thread) {
  PositionList list;
  if (!ReadPositionList(thread, list)) return;
  const int32_t id = list.Integer(0);
  if (id < 0 || id >= kScriptButtonEntries || !g_gameData || !g_gameData->gameSaveRecord) return;
  g_gameData->gameSaveRecord->scriptButtons[id].selected = list.Number(1) == 1.0 ? 1 : 0;
}

}  // namespace

bool ExecuteButtonCommand(CScriptThread& thread) {
  switch (thread.token) {
    case kGetCode:
      return GetButton(thread);
    case kWaitCode:
      return WaitForButton(thread);
    case kAreaCode:
    case kActiveCode:
      SelectEntry(thread);
      return false;
    case kImageCode:
    case kOffCode:
    case kFixedCode:
    case kMarkCode:
    case kClipCode:
    case kSliderCode:
    case kCloseCode:
      break;
    default:
      return false;
  }
  const int32_t code = thread.token;
  const ItemList list = ReadItemList(thread);
  switch (code) {
    case kImageCode:
      DefineImage(list);
      break;
    case kOffCode:
      if (ScriptButtonItem* item = Item(list.Integer(0), "BUTTON.OFF")) item->off = 1;
      break;
    case kFixedCode:
      if (ScriptButtonItem* item = Item(list.Integer(0), "BUTTON.FIXED")) {
        item->fixed = list.Number(1) == 1.0;
      }
      break;
    case kMarkCode:
      if (ScriptButtonItem* item = Item(list.Integer(0), "BUTTON.MARK")) {
        SetImage(item->mark, list.Text(3), list.Integer(1), list.Integer(2));
      }
      break;
    case kClipCode:
      SetClipArea(list);
      break;
    case kSliderCode:
      DefineSlider(list);
      break;
    case kCloseCode:
      CloseButtons(thread);
      break;
    default:
      break;
  }
  return false;
}
