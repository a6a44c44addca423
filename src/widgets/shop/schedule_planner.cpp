#include "widgets/shop/schedule_planner.h"

#include "settings/save/game_data.h"

CSchedule::CSchedule(uint8_t& scriptActive, const std::array<int32_t, 5>& commands)
    : commands(commands), scriptActive_(scriptActive), heldThreads_(scriptActive != 0) {
  scriptActive_ = 0;
}

// A planner deleted before it finished (a reset) gives the threads back too, when it was the one
// that held them.
CSchedule::~CSchedule() {
  if (!finished && heldThreads_) scriptActive_ = 1;
}

void CSchedule::Finish(const std::array<int32_t, 5>& plan) {
  if (g_gameData && g_gameData->gameSaveRecord) {
    for (size_t i = 0; i < plan.size(); ++i)
      g_gameData->gameSaveRecord->scheduleCommands[i] = plan[i];
  }
  if (!finished && heldThreads_) scriptActive_ = 1;
  finished = true;
}
