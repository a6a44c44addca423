// Loading the story from a slot or a backlog snapshot, and the return to the title. Whatever is
// loaded is read whole first; only then is the running game reset and replaced.
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

#include "adv/adv_main_links.h"
#include "adv/adv_script.h"
#include "adv/backlog/backlog_window.h"
#include "adv/state/snapshot_expand.h"
#include "adv/state/state_main_links.h"
#include "adv/window/message_window.h"
#include "card/card_services.h"
#include "script/interpreter/script_thread.h"
#include "settings/global_flag.h"
#include "settings/save/game_data.h"

namespace {

constexpr int32_t kStartSnapshotSlot = 999;

// The slot read into a game state of its own; null (logged by the read) when it does not read.
std::unique_ptr<CGameData> ReadSlot(int32_t slot) {
  if (!g_gameData) return nullptr;
  auto read = std::make_unique<CGameData>(g_gameData->slotExtension);
  // What the slot's script data leaves unnamed stays as the running game has it.
  read->scriptSaveData = g_gameData->scriptSaveData;
  if (!read->LoadSlot(slot)) return nullptr;
  return read;
}

// The game state read from a slot becomes the running game's.
void TakeOver(CGameData& read) {
  std::memcpy(g_gameData->gameSaveRecord, read.gameSaveRecord, kGameSaveRecordSize);
  g_gameData->scriptSaveData = std::move(read.scriptSaveData);
  if (GetCardDatabase()) g_gameData->saveCardDeck = std::move(read.saveCardDeck);
}

// The screen fades out, the global flags are written and the host starts again empty.
void ResetForLoad(CAdvScript& host) {
  if (g_advState.fadeOutBlocking) g_advState.fadeOutBlocking();
  host.CollectGlobalFlags();
  if (g_advMain.globalFlag) g_advMain.globalFlag->Save();
  host.Reset();
}

}  // namespace

bool CAdvScript::LoadGame(int32_t slot) {
  if (!g_gameData || !g_gameData->gameSaveRecord) return false;
  std::unique_ptr<CGameData> read;
  if (slot >= 0) {
    read = ReadSlot(slot);
    if (!read) return false;
  }
  inSceneReplay = 0;
  if (read) {
    if (backlogWindow) backlogWindow->ClearEntries();
    ResetForLoad(*this);
    TakeOver(*read);
    return ResumeFromSaveData();
  }
  // Without a slot the story is rebuilt from the record as it stands now, which the reset would
  // otherwise partly clear (the layers' in-use marks among it).
  std::vector<uint8_t> record(kGameSaveRecordSize);
  std::memcpy(record.data(), g_gameData->gameSaveRecord, kGameSaveRecordSize);
  ScriptSaveData script = g_gameData->scriptSaveData;
  ResetForLoad(*this);
  std::memcpy(g_gameData->gameSaveRecord, record.data(), kGameSaveRecordSize);
  g_gameData->scriptSaveData = std::move(script);
  return ResumeFromSaveData();
}

bool CAdvScript::LoadSnapshot(const BacklogSnapshot& snapshot) {
  if (!g_gameData || !g_gameData->gameSaveRecord) return false;
  std::vector<uint8_t> record;
  ScriptSaveData script = g_gameData->scriptSaveData;
  if (!ExpandBacklogSnapshot(snapshot, record, script)) return false;
  ResetForLoad(*this);
  std::memcpy(g_gameData->gameSaveRecord, record.data(), kGameSaveRecordSize);
  g_gameData->scriptSaveData = std::move(script);
  return ResumeFromSaveData();
}

void CAdvScript::ReturnToTitle(const std::string&) {
  inSceneReplay = 0;
  if (backlogWindow) backlogWindow->ClearEntries();
  if (std::unique_ptr<CGameData> read = ReadSlot(kStartSnapshotSlot)) {
    ResetForLoad(*this);
    TakeOver(*read);
    ResumeFromSaveData();
  }
  if (CAdvText* window = MessageWindow()) window->Close();
  if (!threads.empty() && threads.front()) threads.front()->Goto("TITLE");
  atTitle = true;
}
