// The calendar, date, schedule and face statements the executor runs itself: the sliding
// calendar picture and its time picture, the saved date and its display, the month calendar,
// the five-command schedule planner the thread waits on, and the skin and animations of the
// message window's face. Only the schedule waits; every statement leaves the token after its
// last argument current.
#include <cstdint>
#include <cstdio>
#include <string>

#include "base/log.h"
#include "script/commands/legacy_arguments.h"
#include "script/commands/story/choice_host.h"
#include "script/interpreter/legacy/legacy_statements.h"
#include "script/interpreter/script_host.h"
#include "script/interpreter/script_token.h"
#include "settings/global_config.h"
#include "settings/save/game_data.h"

namespace {

constexpr int32_t kCalendar = 4333;
constexpr int32_t kCalendarTime = 4334;
constexpr int32_t kCalendarShow = 4335;
constexpr int32_t kCalendarHide = 4336;
constexpr int32_t kDateSet = 4338;
constexpr int32_t kDateOpen = 4339;
constexpr int32_t kDateClose = 4340;
constexpr int32_t kDateAdd = 4341;
constexpr int32_t kMonthCalendarOpen = 4342;
constexpr int32_t kMonthCalendarSet = 4343;
constexpr int32_t kMonthCalendarClose = 4344;
constexpr int32_t kSchedule = 4345;
constexpr int32_t kScheduleWait = 4346;
constexpr int32_t kFaceAnimation = 4349;
constexpr int32_t kFaceAddAnimation = 4350;
constexpr int32_t kFaceSkin = 4351;
constexpr int kScheduleCommands = 5;

// "_YEAR", "_MONTH", "_DAY" and "_WEEK" from the saved date.
void PublishDate() {
  if (!LegacySaveRecord()) return;
  SetScriptVariable("_YEAR", g_gameData->GetDateYear());
  SetScriptVariable("_MONTH", g_gameData->GetDateMonth());
  SetScriptVariable("_DAY", g_gameData->GetDateDay());
  SetScriptVariable("_WEEK", g_gameData->GetDateWeekday());
}

// CALENDAR and CALENDARTIME: image, a, b. A first token that is no string ends the statement
// there; the executor steps over what follows. A new calendar has no time picture, so the saved
// one goes with it; the time picture is taken (and saved) only by a calendar that is open, and
// an empty one takes only the time picture away.
void Calendar(CScriptThread& thread, bool time) {
  thread.NextToken();
  if (thread.token != kTokenString) return;
  const std::string image = thread.tokenText;
  thread.NextToken();
  const int32_t a = ReadLegacyInteger(thread);
  const int32_t b = ReadLegacyInteger(thread);
  CScriptHost& host = thread.host;
  if (time) {
    if (!host.SetAdvCalendarTimeImage(image, a, b) || !LegacySaveRecord()) return;
    g_gameData->SetCalendarTimeImage(image);
    g_gameData->SetCalendarTimeValues(a, b);
    return;
  }
  host.CloseAdvCalendar();
  if (!image.empty()) host.OpenAdvCalendar(a, b, image);
  if (!LegacySaveRecord()) return;
  g_gameData->SetCalendarImage(image);
  if (!image.empty()) g_gameData->SetCalendarValues(a, b);
  g_gameData->SetCalendarTimeImage("");
}

void DateSet(CScriptThread& thread) {
  const int32_t year = ReadLegacyInteger(thread);
  const int32_t month = ReadLegacyIntegerAfterComma(thread);
  const int32_t day = ReadLegacyIntegerAfterComma(thread);
  if (!LegacySaveRecord()) return;
  g_gameData->SetDateYear(year);
  g_gameData->SetDateMonth(month);
  g_gameData->SetDateDay(day);
  PublishDate();
}

void DateOpen(CScriptThread& thread) {
  thread.NextToken();
  thread.host.OpenDate();
  if (!LegacySaveRecord()) return;
  g_gameData->SetDateShown(1);
  char title[48];
  std::snprintf(title, sizeof title, "%d月%d日", g_gameData->GetDateMonth(),
                g_gameData->GetDateDay());
  // The day titles the scene and every slot saved while it shows.
  g_gameData->SetSceneTitle(title);
  g_gameData->scriptSaveData.saveTitle = title;
}

void DateClose(CScriptThread& thread) {
  thread.NextToken();
  thread.host.CloseDate();
  if (!LegacySaveRecord()) return;
  g_gameData->SetDateShown(0);
  g_gameData->SetSceneTitle("");
  g_gameData->scriptSaveData.saveTitle.clear();
}

void DateAdd(CScriptThread& thread) {
  const int32_t days = ReadLegacyInteger(thread);
  thread.host.AddDateDays(days);
  PublishDate();
}

CChoiceHost* ChoiceHostOf(CScriptThread& thread) {
  return dynamic_cast<CChoiceHost*>(&thread.host);
}

// The end of the schedule wait: the plan into "_SCHEDULE_COMMAND(0..4)", the planner closed and
// the modes back as after a choice.
void FinishSchedule(CScriptThread& thread) {
  for (int i = 0; i < kScheduleCommands; ++i) {
    const int32_t command = LegacySaveRecord() ? g_gameData->GetScheduleCommand(i) : 0;
    char name[40];
    std::snprintf(name, sizeof name, "_SCHEDULE_COMMAND(%d)", i);
    SetScriptVariable(name, static_cast<double>(static_cast<float>(command)));
  }
  thread.host.CloseSchedule();
  // The wait SCHEDULE set takes back the token it stood in for; a SCHEDULE2 of the script's own
  // steps over itself.
  if (thread.token == kScheduleWait && thread.waitCount2 == thread.readPos) {
    thread.token = thread.savedToken;
  } else {
    thread.NextToken();
  }
  thread.waitCount2 = -1;
  if (CChoiceHost* choice = ChoiceHostOf(thread)) choice->ResumeModesAfterChoice();
}

// SCHEDULE2: holds the thread until the planner is finished. Without a planner there is nothing
// to wait for and the wait ends at once.
ScriptTurn ScheduleWait(CScriptThread& thread) {
  if (thread.host.HasSchedule() && !thread.host.IsScheduleFinished()) return ScriptTurn::kStop;
  FinishSchedule(thread);
  return ScriptTurn::kNext;
}

ScriptTurn Schedule(CScriptThread& thread) {
  CScriptHost& host = thread.host;
  if (host.HasSchedule()) {
    // A planner already open: wait for it, reading nothing; the executor steps over the
    // arguments afterwards.
    thread.token = kScheduleWait;
    thread.waitCount2 = -1;
    return ScheduleWait(thread);
  }
  if (CChoiceHost* choice = ChoiceHostOf(thread)) choice->SuspendModesForChoice();
  int32_t commands[kScheduleCommands];
  commands[0] = ReadLegacyInteger(thread);
  for (int i = 1; i < kScheduleCommands; ++i) commands[i] = ReadLegacyIntegerAfterComma(thread);
  host.OpenSchedule(commands[0], commands[1], commands[2], commands[3], commands[4]);
  thread.savedToken = thread.token;
  thread.token = kScheduleWait;
  thread.waitCount2 = thread.readPos;
  return ScheduleWait(thread);
}

// FACESKIN: the skin mode of the player's options puts a costume in place of the requested skin;
// when the face lacks it, the bare skin, and last the requested one.
void FaceSkin(CScriptThread& thread) {
  thread.NextToken();
  if (thread.token != kTokenString) return;
  const std::string requested = thread.tokenText;
  thread.NextToken();
  const int mode = g_globalConfig ? g_globalConfig->GetSkinMode() : 0;
  std::string skin = requested;
  if (mode == 1) skin = "裸";
  if (mode == 2) skin = "裸エプロン";
  if (mode == 3) skin = "ボンデージ";
  CScriptHost& host = thread.host;
  if (mode > 1 && !host.SetFaceSkin(skin)) skin = "裸";
  if (!host.SetFaceSkin(skin) && !host.SetFaceSkin(requested)) {
    LogWarning("FACESKIN: the face has no skin \"%s\"; it keeps its skin", requested.c_str());
  }
}

// FACEANIMATION name[, v] and FACEADDANIMATION name[, v[, delay]]: v absent or 1 means once
// (the first) or track 1 (the second), anything else 0.
void FaceAnimation(CScriptThread& thread, bool add) {
  thread.NextToken();
  if (thread.token != kTokenString) return;
  const std::string name = thread.tokenText;
  thread.NextToken();
  bool flag = true;
  float delay = 0.0f;
  if (thread.token == ',') {
    flag = ReadLegacyNumber(thread) == 1.0;
    if (add && thread.token == ',') delay = ReadLegacyFloat(thread);
  }
  if (add) {
    thread.host.AddFaceAnimation(name, flag ? 1 : 0, delay);
  } else {
    thread.host.SetFaceAnimation(name, flag);
  }
}

}  // namespace

bool RunLegacyCalendarStatement(CScriptThread& thread, ScriptTurn& turn) {
  turn = ScriptTurn::kNext;
  switch (thread.token) {
    case kCalendar:
      Calendar(thread, false);
      break;
    case kCalendarTime:
      Calendar(thread, true);
      break;
    case kCalendarShow:
      thread.NextToken();
      thread.host.ShowAdvCalendar();
      break;
    case kCalendarHide:
      thread.NextToken();
      thread.host.HideAdvCalendar();
      break;
    case kDateSet:
      DateSet(thread);
      break;
    case kDateOpen:
      DateOpen(thread);
      break;
    case kDateClose:
      DateClose(thread);
      break;
    case kDateAdd:
      DateAdd(thread);
      break;
    case kMonthCalendarOpen:
      thread.NextToken();
      thread.host.OpenMonthCalendar();
      break;
    case kMonthCalendarSet:
      thread.NextToken();
      break;
    case kMonthCalendarClose:
      thread.NextToken();
      thread.host.CloseMonthCalendar();
      break;
    case kSchedule:
      turn = Schedule(thread);
      break;
    case kScheduleWait:
      turn = ScheduleWait(thread);
      break;
    case kFaceSkin:
      FaceSkin(thread);
      break;
    case kFaceAnimation:
      FaceAnimation(thread, false);
      break;
    case kFaceAddAnimation:
      FaceAnimation(thread, true);
      break;
    default:
      return false;
  }
  return true;
}
