// The choice statements the executor runs itself: text choices built into the game state's
// choice table and shown by the host, the waits for a pick and for a click into the picture,
// the polls of the open choice, the adders of image buttons and their decorations, the icon
// selector and the ten name replacements of message text.
#include <cstdint>
#include <string>

#include "base/float_to_int.h"
#include "io/button_set.h"
#include "io/input.h"
#include "script/commands/legacy_arguments.h"
#include "script/commands/story/choice_host.h"
#include "script/interpreter/legacy/legacy_statements.h"
#include "script/interpreter/script_host.h"
#include "script/interpreter/script_token.h"
#include "settings/save/choice_table.h"
#include "settings/save/game_data.h"

namespace {

constexpr int32_t kReplaceSet = 4138;
constexpr int32_t kReplaceClear = 4139;
constexpr int32_t kSelect = 4140;
constexpr int32_t kChoiceWait = 4142;
constexpr int32_t kIconInit = 4143;
constexpr int32_t kIconAdd = 4144;
constexpr int32_t kMouseClick = 4145;
constexpr int32_t kClickWait = 4146;
constexpr int32_t kButtonSelect = 4147;
constexpr int32_t kGetButtonSelect = 4148;
constexpr int32_t kGetSelect = 4150;
constexpr int32_t kSetButtonPosition = 4154;
constexpr int32_t kGetButtonPosition = 4155;
constexpr int32_t kGetButtonRealTime = 4156;
constexpr int32_t kAddDivButton = 4158;
constexpr int32_t kAddDisableButton = 4159;
constexpr int32_t kAddTextSelect = 4161;
constexpr int32_t kGetButton = 4162;
constexpr int32_t kAddButtonDesc = 4163;
constexpr int32_t kAddButtonDescTitle = 4164;
constexpr int32_t kAddButtonDescBg = 4165;
constexpr int32_t kAddButtonTitle = 4166;
constexpr int32_t kAddButtonMark = 4167;
constexpr int32_t kClearButton = 4168;

constexpr int32_t kTextBarKind = 1;
constexpr int32_t kImageKind = 2;
constexpr int32_t kClickableState = 6;
constexpr int32_t kShownOnlyState = 7;

constexpr char kReplaceMissing[] = "置き換え文字列の指定がありません";
constexpr char kFileMissing[] = "ファイル名の指定がありません";
constexpr char kBadButtonId[] = "ボタンIDにその値は指定できません";

CChoiceHost* ChoiceHostOf(CScriptThread& thread) {
  return dynamic_cast<CChoiceHost*>(&thread.host);
}

CSpriteButtonCtrl* ChoiceButtons(CScriptThread& thread) {
  CChoiceHost* host = ChoiceHostOf(thread);
  return host ? host->ChoiceButtons() : nullptr;
}

// The pick of the open choice; -1 while none is made or when no choice is open.
int32_t ChoiceResult(CScriptThread& thread) {
  CSpriteButtonCtrl* buttons = ChoiceButtons(thread);
  return buttons ? buttons->GetResult() : -1;
}

void SuspendModes(CScriptThread& thread) {
  if (CChoiceHost* host = ChoiceHostOf(thread)) {
    host->SuspendModesForChoice();
  } else {
    thread.host.EndSceneSkip();
  }
}

void ResumeModes(CScriptThread& thread) {
  if (CChoiceHost* host = ChoiceHostOf(thread)) host->ResumeModesAfterChoice();
}

// A button ID outside the table is reported; the statement then writes nothing.
bool CheckButtonId(CScriptThread& thread, int32_t id) {
  if (id >= 0 && id < kScriptButtonEntries) return true;
  thread.Error(kBadButtonId);
  return false;
}

void AdvanceChoicePosition(CScriptThread& thread) {
  const CScriptHost::ChoicePlaces places = thread.host.GetChoicePlaces();
  if (g_gameData) g_gameData->AdvanceChoicePosition(places.stepX, places.stepY);
}

void SetReplaceText(CScriptThread& thread) {
  const std::string target = ReadLegacyString(thread, kReplaceMissing);
  CheckLegacyComma(thread);
  const std::string text = ReadLegacyString(thread, kReplaceMissing);
  if (g_gameData) g_gameData->AddNameReplacement(target, text);
}

void RemoveReplaceText(CScriptThread& thread) {
  const std::string target = ReadLegacyString(thread, kReplaceMissing);
  if (g_gameData) g_gameData->RemoveNameReplacement(target);
}

// The pick goes into the choice-result variable; the thread then reads behind the token that
// followed the statement.
void EnterChoiceWait(CScriptThread& thread, const std::string& variable) {
  if (g_gameData) g_gameData->resultVariableName = variable;
  thread.token = kChoiceWait;
}

// SELECT variable, text, text, ...: one text bar per text, as many as the table holds.
void Select(CScriptThread& thread) {
  thread.messagePos = thread.readPos;
  SuspendModes(thread);
  const std::string variable = ReadLegacyVariableName(thread);
  CheckLegacyComma(thread);
  thread.NextToken();
  GameSaveRecord* record = LegacySaveRecord();
  int32_t entry = 0;
  while (thread.token == kTokenString) {
    if (record && entry < kScriptButtonEntries) {
      SetChoiceEntry(*record, entry, kTextBarKind, kClickableState, thread.tokenText, "",
                     record->choiceX, record->choiceY, 0);
      AdvanceChoicePosition(thread);
    }
    ++entry;
    thread.NextToken();
    if (thread.token != ',') break;
    thread.NextToken();
  }
  if (CChoiceHost* host = ChoiceHostOf(thread)) host->ShowSelect();
  thread.host.CloseMessageWindow();
  EnterChoiceWait(thread, variable);
}

// Held while the open choice has no pick. Without a button set, or with a table left empty, the
// variable takes -1: a value from before would read as a pick.
ScriptTurn ChoiceWait(CScriptThread& thread) {
  CChoiceHost* host = ChoiceHostOf(thread);
  CSpriteButtonCtrl* buttons = host ? host->ChoiceButtons() : nullptr;
  GameSaveRecord* record = LegacySaveRecord();
  int32_t result = -1;
  if (buttons) {
    if (record && CountChoiceEntries(*record) > 0) {
      host->WriteHeldChoiceSave();
      host->MakeAutomaticChoice();
      result = buttons->GetResult();
      if (result == -1) return ScriptTurn::kStop;
    }
    host->CloseSpriteButtonCtrl();
    if (record) ClearScriptButtons(*record);
  }
  if (g_gameData && !g_gameData->resultVariableName.empty()) {
    SetScriptVariable(g_gameData->resultVariableName, result);
  }
  thread.NextToken();
  thread.messagePos = 0;
  ResumeModes(thread);
  return ScriptTurn::kNext;
}

void ButtonSelect(CScriptThread& thread) {
  SuspendModes(thread);
  EnterChoiceWait(thread, ReadLegacyVariableName(thread));
}

void GetSelect(CScriptThread& thread) {
  thread.host.EndSceneSkip();
  thread.messagePos = thread.readPos;
  if (CChoiceHost* host = ChoiceHostOf(thread)) host->ShowSelect();
  ButtonSelect(thread);
}

void GetButtonSelect(CScriptThread& thread) {
  SuspendModes(thread);
  thread.host.CloseMessageWindow();
  const std::string variable = ReadLegacyVariableName(thread);
  SetScriptVariable(variable, ChoiceResult(thread));
}

void GetButtonRealTime(CScriptThread& thread) {
  const std::string variable = ReadLegacyVariableName(thread);
  SetScriptVariable(variable, ChoiceResult(thread));
}

void SetButtonPosition(CScriptThread& thread) {
  const int32_t id = ReadLegacyInteger(thread);
  const int32_t x = ReadLegacyInteger(thread);
  const int32_t y = ReadLegacyInteger(thread);
  if (CheckButtonId(thread, id) && g_gameData) g_gameData->SetButtonPosition(id, x, y);
}

void GetButtonPosition(CScriptThread& thread) {
  const int32_t id = ReadLegacyInteger(thread);
  const std::string variableX = ReadLegacyVariableName(thread);
  const std::string variableY = ReadLegacyVariableName(thread);
  SetScriptVariable(variableX, g_gameData ? g_gameData->GetButtonX(id) : 0);
  SetScriptVariable(variableY, g_gameData ? g_gameData->GetButtonY(id) : 0);
}

void AddDivButton(CScriptThread& thread) {
  const int32_t id = ReadLegacyInteger(thread);
  const int32_t x = ReadLegacyInteger(thread);
  const int32_t y = ReadLegacyInteger(thread);
  const int32_t divisions = ReadLegacyInteger(thread);
  const std::string image = ReadLegacyString(thread);
  if (CheckButtonId(thread, id) && g_gameData)
    g_gameData->SetImageButton(id, x, y, divisions, image);
}

void AddDisableButton(CScriptThread& thread) {
  const int32_t id = ReadLegacyInteger(thread);
  const int32_t x = ReadLegacyInteger(thread);
  const int32_t y = ReadLegacyInteger(thread);
  const std::string image = ReadLegacyString(thread);
  const std::string over = thread.token == ',' ? ReadLegacyString(thread) : std::string();
  GameSaveRecord* record = LegacySaveRecord();
  if (CheckButtonId(thread, id) && record) {
    SetChoiceEntry(*record, id, kImageKind, kShownOnlyState, image, over, x, y, 0);
  }
}

// With a second text the entry sits at the layout's fixed text place; without one at the
// choice position. Either way the choice position moves on.
void AddTextSelect(CScriptThread& thread) {
  const int32_t id = ReadLegacyInteger(thread);
  const std::string text1 = ReadLegacyString(thread);
  const bool second = thread.token == ',';
  const std::string text2 = second ? ReadLegacyString(thread) : std::string();
  GameSaveRecord* record = LegacySaveRecord();
  if (!CheckButtonId(thread, id) || !record) return;
  const CScriptHost::ChoicePlaces places = thread.host.GetChoicePlaces();
  const int32_t x =
      second ? TruncateToInt(static_cast<double>(places.baseX) + places.textX) : record->choiceX;
  const int32_t y =
      second ? TruncateToInt(static_cast<double>(places.baseY) + places.textY) : record->choiceY;
  SetChoiceEntry(*record, id, kTextBarKind, kClickableState, text1, text2, x, y, 0);
  AdvanceChoicePosition(thread);
}

// ADDBUTTONTITLE and its kin: button ID, x, y and a text for one decoration of the entry.
void AddButtonText(CScriptThread& thread, int32_t code) {
  const int32_t id = ReadLegacyInteger(thread);
  const int32_t x = ReadLegacyInteger(thread);
  const int32_t y = ReadLegacyInteger(thread);
  const std::string text = ReadLegacyString(thread);
  if (!CheckButtonId(thread, id) || !g_gameData) return;
  switch (code) {
    case kAddButtonDesc:
      g_gameData->SetButtonDescription(id, x, y, text);
      break;
    case kAddButtonDescTitle:
      g_gameData->SetButtonDescriptionTitle(id, x, y, text);
      break;
    case kAddButtonDescBg:
      g_gameData->SetButtonDescriptionBack(id, x, y, text);
      break;
    case kAddButtonTitle:
      g_gameData->SetButtonTitle(id, x, y, text);
      break;
    default:
      g_gameData->SetButtonMark(id, x, y, text);
      break;
  }
}

void IconAdd(CScriptThread& thread) {
  const int32_t n = ReadLegacyInteger(thread);
  CheckLegacyComma(thread);
  const std::string image = ReadLegacyString(thread, kFileMissing);
  CheckLegacyComma(thread);
  const std::string text = ReadLegacyString(thread, kFileMissing);
  thread.host.OpenIconSelect();
  thread.host.AddSelectIcon(n, image, text);
}

// SELECT_MOUSECLICK [map image, x, y]: the click wait, over a click map when one is given.
void MouseClick(CScriptThread& thread) {
  SuspendModes(thread);
  thread.host.OpenClickMap();
  thread.NextToken();
  if (thread.token == kTokenString) {
    const std::string image = thread.tokenText;
    thread.NextToken();
    const int32_t x = ReadLegacyIntegerAfterComma(thread);
    const int32_t y = ReadLegacyIntegerAfterComma(thread);
    thread.NextToken();
    thread.host.LoadClickMap(image, x, y);
  }
  thread.savedToken2 = thread.token;
  thread.token = kClickWait;
}

// Held until an icon is picked or decide goes down; then where the click landed: the point, the
// topmost layer opaque there, the click map's region and the icon.
ScriptTurn ClickWait(CScriptThread& thread) {
  CScriptHost& host = thread.host;
  CInput* input = g_scriptMain.input;
  int32_t icon = -1;
  const bool hasIcons = host.SelectedIcon(icon);
  const bool decided = input && input->IsDecidePressed();
  if (!(hasIcons && icon != -1) && !decided) return ScriptTurn::kStop;
  const int32_t x = input ? input->GetMouseX() : 0;
  const int32_t y = input ? input->GetMouseY() : 0;
  SetScriptVariable("_X", x);
  SetScriptVariable("_Y", y);
  SetScriptVariable("_LAYER", host.HitLayerAt(x, y));
  SetScriptVariable("_COLOR", host.ClickMapRegion(x, y));
  host.CloseClickMap();
  if (hasIcons) SetScriptVariable("_SELECT", icon);
  // The click that ended the wait is not seen again as a fresh press.
  if (input) input->Update();
  thread.token = thread.savedToken2;
  ResumeModes(thread);
  return ScriptTurn::kNext;
}

}  // namespace

bool RunLegacyChoiceStatement(CScriptThread& thread, ScriptTurn& turn) {
  ScriptTurn next = ScriptTurn::kNext;
  switch (thread.token) {
    case kReplaceSet:
      SetReplaceText(thread);
      break;
    case kReplaceClear:
      RemoveReplaceText(thread);
      break;
    case kSelect:
      Select(thread);
      break;
    case kChoiceWait:
      next = ChoiceWait(thread);
      break;
    case kIconInit:
      thread.host.OpenIconSelect();
      thread.host.ResetIconSelect();
      thread.NextToken();
      break;
    case kIconAdd:
      IconAdd(thread);
      break;
    case kMouseClick:
      MouseClick(thread);
      break;
    case kClickWait:
      next = ClickWait(thread);
      break;
    case kButtonSelect:
      ButtonSelect(thread);
      break;
    case kGetButtonSelect:
      GetButtonSelect(thread);
      break;
    case kGetSelect:
    case kGetButton:
      GetSelect(thread);
      break;
    case kSetButtonPosition:
      SetButtonPosition(thread);
      break;
    case kGetButtonPosition:
      GetButtonPosition(thread);
      break;
    case kGetButtonRealTime:
      GetButtonRealTime(thread);
      break;
    case kAddDivButton:
      AddDivButton(thread);
      break;
    case kAddDisableButton:
      AddDisableButton(thread);
      break;
    case kAddTextSelect:
      AddTextSelect(thread);
      break;
    case kAddButtonDesc:
    case kAddButtonDescTitle:
    case kAddButtonDescBg:
    case kAddButtonTitle:
    case kAddButtonMark:
      AddButtonText(thread, thread.token);
      break;
    case kClearButton:
      if (GameSaveRecord* record = LegacySaveRecord()) ClearScriptButtons(*record);
      thread.NextToken();
      break;
    default:
      return false;
  }
  turn = next;
  return true;
}
