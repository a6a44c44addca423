// A loaded game resumed headless, for the targets that make a game record: a host over a story
// of two script files (joined once), whose record is then filled by the target and taken as a
// load without a slot takes it (the host reset, the record kept, ResumeFromSaveData). The
// widgets, layers, glass and window the record names must come back as it says, the main
// thread must stand inside the text, frames must run, and storing the state again must leave
// the record's texts terminated. Every input starts from a new host, a cleared symbol table and
// an empty task list.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>

#include "adv/adv_script.h"
#include "adventure_stage.h"
#include "base/log.h"
#include "base/task.h"
#include "script/interpreter/script_builder.h"
#include "script/interpreter/script_thread.h"
#include "settings/save/game_save_record.h"

inline constexpr char kResumeStoryA[] =
    "A = 1\n"
    "LABEL LOOP\n"
    "B = B + 1\n"
    "WAIT 1\n"
    "IF B < 3 { GOTO LOOP }\n"
    "＠\n"
    "First line\n"
    "\n"
    "END\n";
inline constexpr char kResumeStoryB[] =
    "LABEL TITLE\n"
    "C = 2\n"
    "＠名前\n"
    "A named line\n"
    "\n"
    "WAIT 2\n"
    "GOTO TITLE\n";

struct ResumeStage : AdventureStage {
  ScriptText story;

  explicit ResumeStage(const std::string& name) : AdventureStage(name) {
    // Pictures a record may name: "a.png" and "bar.png" in the data folder.
    WriteStagePicture(folder + "data/a.png", 8, 8, std::string(8 * 8 * 4, '\x7f'));
    WriteStagePicture(folder + "data/bar.png", 32, 8, std::string(32 * 8 * 4, '\x40'));
    g_dataFolder = folder + "data/";
    g_saveDataFolder = folder + "save/";
    const ScriptSource sources[] = {{"a.txt", kResumeStoryA}, {"b.txt", kResumeStoryB}};
    StageCheck(JoinScriptSources(sources, "", false, story).status == ScriptJoinStatus::kJoined);
  }
};

// Resumes a game whose record `fill(record)` writes; `windowSwitching` is the player's option
// that makes the resume build the message window and menus anew.
template <typename Fill>
void ResumeGame(ResumeStage& stage, bool windowSwitching, Fill fill) {
  g_pendingLogText.clear();
  stage.options.AutomaticWindowSwitching = windowSwitching;
  CAdvScript* host = new CAdvScript();
  host->scriptText = stage.story;
  StartStory(*host);

  GameSaveRecord& record = *g_gameData->gameSaveRecord;
  fill(record);
  StageCheck(host->LoadGame(-1));

  StageCheck(!host->threads.empty());
  const int32_t position = host->threads.front()->readPos;
  StageCheck(position >= 0 && static_cast<size_t>(position) <= host->scriptText.text.size());
  for (int32_t n = 0; n < static_cast<int32_t>(kLayerSlots); ++n) {
    StageCheck((host->GetLayer(n) != nullptr) == (record.layers[n].inUse != 0));
  }
  for (size_t n = 0; n < host->lifeBars.size(); ++n) {
    StageCheck(host->lifeBars[n] == nullptr || record.lifeBars[n].present != 0);
  }
  StageCheck(host->taskSlots[kVibeButtonSlot] == nullptr || record.vibeButtonValue0 != 0);
  StageCheck(host->otokogiMeter == nullptr || record.value894332 != 2);
  StageCheck(host->ssgItem == nullptr || record.ssgItemShown != 0);

  RunStoryFrames(*host, 4, [] {});
  host->StoreStateToSaveData();
  const StoryStateRecord& story = record.story;
  StageCheck(std::memchr(story.scriptFile, 0, sizeof story.scriptFile) != nullptr);
  StageCheck(std::memchr(story.lastText, 0, sizeof story.lastText) != nullptr);

  host->Reset();
  delete host;
  WalkTasks([](Task* task) { delete task; });
  FlushDeletedTasks();
  FlushDeletedTasks();
  g_gameData->scriptSaveData = ScriptSaveData();
  g_pendingLogText.clear();
}
