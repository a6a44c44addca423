#include "widgets/schedule_planner.h"

#include "script/interpreter/script_host.h"
#include "settings/save/game_data.h"

CSchedule::CSchedule(CScriptHost& host, const std::array<int32_t, 5>& commands)
    : commands(commands), host_(host), heldThreads_(host.scriptActive != 0) {
  host_.scriptActive = 0;
}

// A planner deleted before it finished (a reset) gives the threads back too, when it was the one
// that held them.
CSchedule::~CSchedule() {
  if (!finished && heldThreads_) host_.scriptActive = 1;
}

void CSchedule::Finish(const std::array<int32_t, 5>& plan) {
  if (g_gameData && g_gameData->gameSaveRecord) {
    for (size_t i = 0; i < plan.size(); ++i) g_gameData->gameSaveRecord->scheduleCommands[i] = plan[i];
  }
  if (!finished && heldThreads_) host_.scriptActive = 1;
  finished = true;
}
