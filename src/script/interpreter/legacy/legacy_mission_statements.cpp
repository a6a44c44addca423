// The mission and SSG statements the executor runs itself: mission cards and SSG choices in the
// saved choice table, the tinted glass effect among the layers, and the SSG items the player
// holds with their panel, their jump labels and their item-get notices. None waits; each leaves
// the token after its last argument current.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "base/float_to_int.h"
#include "script/commands/legacy_arguments.h"
#include "script/interpreter/legacy/legacy_statements.h"
#include "script/interpreter/script_host.h"
#include "script/interpreter/script_token.h"
#include "settings/save/choice_table.h"
#include "settings/save/game_data.h"

namespace {

constexpr int32_t kAddMission = 4489;
constexpr int32_t kAddDisabledMission = 4490;
constexpr int32_t kMissionSelectStart = 4492;
constexpr int32_t kGlassStart = 4493;
constexpr int32_t kGlassEnd = 4494;
constexpr int32_t kGlassColour = 4495;
constexpr int32_t kGlassAlpha = 4496;
constexpr int32_t kItemOpen = 4497;
constexpr int32_t kItemClose = 4498;
constexpr int32_t kItemAdd = 4499;
constexpr int32_t kItemAdd2 = 4500;
constexpr int32_t kItemRemove = 4501;
constexpr int32_t kItemRefresh = 4502;
constexpr int32_t kItemReset = 4503;
constexpr int32_t kItemGoto = 4504;
constexpr int32_t kDefaultItemGoto = 4505;
constexpr int32_t kItemEnable = 4506;
constexpr int32_t kItemDisable = 4507;
constexpr int32_t kAddSsgSelect = 4508;

constexpr int32_t kMissionCardKind = 4;
constexpr int32_t kArcButtonKind = 5;
constexpr int32_t kShownState = 6;
constexpr int32_t kDisabledState = 7;
constexpr size_t kMaxListValues = 20;
constexpr float kLayerPriorityBase = 3000.0f;

// Values separated by ","; the first 20 are kept, the rest read and dropped.
std::vector<double> ReadValueList(CScriptThread& thread) {
  std::vector<double> values;
  do {
    thread.NextToken();
    const double value = thread.EvalExpression();
    if (values.size() < kMaxListValues) values.push_back(value);
  } while (thread.token == ',');
  return values;
}

// The choice position moves without wrapping round.
int32_t AddClamped(int32_t a, int32_t b) {
  const int64_t sum = static_cast<int64_t>(a) + b;
  return static_cast<int32_t>(std::clamp<int64_t>(sum, INT32_MIN, INT32_MAX));
}

bool ValidId(CScriptThread& thread, int32_t id) {
  if (id >= 0 && id < kScriptButtonEntries) return true;
  thread.Error("ボタンIDにその値は指定できません");
  return false;
}

// ADDMISSION and ADDDISABLEMISSION id, x, y, image, text: a mission card, clickable or not.
void AddMission(CScriptThread& thread, int32_t state) {
  const int32_t id = ReadLegacyInteger(thread);
  const int32_t x = ReadLegacyInteger(thread);
  const int32_t y = ReadLegacyInteger(thread);
  const std::string image = ReadLegacyString(thread);
  const std::string text = ReadLegacyString(thread);
  if (!ValidId(thread, id)) return;
  if (GameSaveRecord* record = LegacySaveRecord()) {
    SetChoiceEntry(*record, id, kMissionCardKind, state, image, text, x, y, 0);
  }
}

// ADDSSGSELECT id, text 1[, text 2]: an arc button at the layout's text place when it has a
// second text, else at the choice position; the choice position then steps on.
void AddSsgSelect(CScriptThread& thread) {
  const int32_t id = ReadLegacyInteger(thread);
  const bool valid = ValidId(thread, id);
  const std::string text1 = ReadLegacyString(thread);
  GameSaveRecord* record = LegacySaveRecord();
  const CScriptHost::ChoicePlaces places = thread.host.GetChoicePlaces();
  if (thread.token == ',') {
    const std::string text2 = ReadLegacyString(thread);
    if (valid && record) {
      SetChoiceEntry(*record, id, kArcButtonKind, kShownState, text1, text2,
                     places.baseX + places.textX, places.baseY + places.textY, 0);
    }
  } else if (valid && record) {
    SetChoiceEntry(*record, id, kArcButtonKind, kShownState, text1, "", record->choiceX,
                   record->choiceY, 0);
  }
  if (record) {
    record->choiceX = AddClamped(record->choiceX, places.stepX);
    record->choiceY = AddClamped(record->choiceY, places.stepY);
  }
}

// SSGSTART p[, further values]: a fresh glass effect among the layers at 3000 + p.
void GlassStart(CScriptThread& thread) {
  const std::vector<double> values = ReadValueList(thread);
  thread.host.StartGlass(kLayerPriorityBase + static_cast<float>(values.front()));
}

void GlassColour(CScriptThread& thread) {
  std::vector<double> values = ReadValueList(thread);
  values.resize(3, 0.0);
  thread.host.SetGlassColour(TruncateToInt(values[0]), TruncateToInt(values[1]),
                             TruncateToInt(values[2]));
}

void GlassAlpha(CScriptThread& thread) {
  const std::vector<double> values = ReadValueList(thread);
  thread.host.SetGlassStrength(static_cast<float>(values.front() / 100.0));
}

// SSGITEMADD and SSGITEMADD2 item: an item not held yet is held and announced.
void ItemAdd(CScriptThread& thread, bool second) {
  const std::string item = ReadLegacyString(thread);
  if (!LegacySaveRecord() || g_gameData->HasSsgItem(item)) return;
  g_gameData->AddSsgItem(item);
  thread.host.ShowSsgItemNotice(item, second);
}

// The statements that take one item name (and a label) and change its record.
void ItemRecord(CScriptThread& thread, int32_t code) {
  const std::string first = ReadLegacyString(thread);
  const std::string label = code == kItemGoto ? ReadLegacyString(thread) : std::string();
  if (!LegacySaveRecord()) return;
  switch (code) {
    case kItemRemove:
      g_gameData->RemoveSsgItem(first);
      break;
    case kItemGoto:
      g_gameData->SetSsgItemLabel(first, label);
      break;
    case kDefaultItemGoto:
      g_gameData->SetSsgDefaultLabel(first);
      break;
    case kItemEnable:
      g_gameData->SetSsgItemEnabled(first, 1);
      break;
    case kItemDisable:
      g_gameData->SetSsgItemEnabled(first, 0);
      break;
    default:
      break;
  }
}

}  // namespace

bool RunLegacyMissionStatement(CScriptThread& thread, ScriptTurn& turn) {
  switch (thread.token) {
    case kAddMission:
      AddMission(thread, kShownState);
      break;
    case kAddDisabledMission:
      AddMission(thread, kDisabledState);
      break;
    case kMissionSelectStart:
    case kItemRefresh:
      thread.NextToken();
      break;
    case kGlassStart:
      GlassStart(thread);
      break;
    case kGlassEnd:
      thread.NextToken();
      thread.host.EndGlass();
      break;
    case kGlassColour:
      GlassColour(thread);
      break;
    case kGlassAlpha:
      GlassAlpha(thread);
      break;
    case kItemOpen:
      thread.NextToken();
      thread.host.OpenSsgItemPanel();
      break;
    case kItemClose:
      thread.NextToken();
      thread.host.CloseSsgItemPanel();
      break;
    case kItemAdd:
      ItemAdd(thread, false);
      break;
    case kItemAdd2:
      ItemAdd(thread, true);
      break;
    case kItemReset:
      thread.NextToken();
      if (LegacySaveRecord()) g_gameData->ClearSsgItems();
      break;
    case kItemRemove:
    case kItemGoto:
    case kDefaultItemGoto:
    case kItemEnable:
    case kItemDisable:
      ItemRecord(thread, thread.token);
      break;
    case kAddSsgSelect:
      AddSsgSelect(thread);
      break;
    default:
      return false;
  }
  turn = ScriptTurn::kNext;
  return true;
}
