// Arbitrary bytes as the choice table of a game state (zero beyond the input), as a damaged save
// would leave it: the host shows the choice, frames update and draw its buttons, its texts are
// read, and the choice is closed. Only entries of the five button kinds may make buttons, every
// text read must stay within its field, and the host must come apart cleanly.
#include "settings/save/choice_table.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "adv/adv_script.h"
#include "adventure_stage.h"
#include "base/log.h"
#include "base/task.h"
#include "io/button_set.h"

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

struct Stage : AdventureStage {
  Stage() : AdventureStage("choices") {}
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Stage* stage = new Stage();
  stage->rand.Seed(1);
  GameSaveRecord& record = *g_gameData->gameSaveRecord;
  InitGameSaveRecord(record);
  if (size > 0)
    std::memcpy(record.scriptButtons, data, std::min(size, sizeof record.scriptButtons));

  CAdvScript* host = new CAdvScript();
  // Layouts come from a table file: the steps may be anything too.
  if (size >= sizeof record.scriptButtons + 8) {
    std::memcpy(&host->choiceLayout.stepX, data + sizeof record.scriptButtons, 4);
    std::memcpy(&host->choiceLayout.stepY, data + sizeof record.scriptButtons + 4, 4);
  }
  host->ShowSelect();
  CSpriteButtonCtrl* set = host->choiceButtons;
  Check(set != nullptr);
  for (int32_t p = 0; p < kScriptButtonEntries; ++p) {
    const int32_t kind = record.scriptButtons[p].kind;
    Check(set->GetButton(p) == nullptr || (kind >= 1 && kind <= 5));
    for (auto read : {GetChoiceText1, GetChoiceText2, GetChoiceText3, GetChoiceText4,
                      GetChoiceText5, GetChoiceText6, GetChoiceText7}) {
      Check(read(p).size() <= 256);
    }
  }
  for (int frame = 0; frame < 4; ++frame) {
    FlushDeletedTasks();
    UpdateAllTasks();
    DrawAllTasks();
  }
  host->CloseSpriteButtonCtrl();
  Check(host->choiceButtons == nullptr);
  ClearScriptButtons(record);
  Check(host->GetChoiceCount() == 0);
  delete host;
  for (int frame = 0; frame < 40; ++frame) {
    FlushDeletedTasks();
    UpdateAllTasks();
  }
  DeleteTasksOfKind(CSpriteButtonCtrl::kKind);
  FlushDeletedTasks();
  FlushDeletedTasks();
  g_pendingLogText.clear();
  return 0;
}
