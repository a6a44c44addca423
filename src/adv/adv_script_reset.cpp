// The host back to a new game: what construction leaves empty is emptied again, every widget and
// layer goes, the sounds stop and the message window is made anew.
#include "adv/adv_main_links.h"
#include "adv/adv_script.h"
#include "adv/backlog/backlog_window.h"
#include "adv/state/state_main_links.h"
#include "adv/window/message_window.h"
#include "base/task.h"
#include "io/sound_channels.h"
#include "io/sound_host.h"
#include "kit/graph.h"
#include "kit/sound.h"
#include "script/interpreter/script_thread.h"
#include "settings/save/choice_table.h"
#include "settings/save/game_data.h"

namespace {

// Task kinds a new game ends, in this order: graphic mouse cursor, news window, card screens,
// card objects, system screens, kind 50, screen transitions, BGM player.
constexpr int32_t kKindsEndedByReset[] = {59, 33, 69, 68, 45, 50, 43, 67};
// Screen filters, ended after the message window is made again.
constexpr int32_t kFilterKinds[] = {53, 58};

void DeleteSlot(Task*& slot) {
  delete slot;
  slot = nullptr;
}

}  // namespace

void CAdvScript::ClearSlots() {
  for (size_t layer = 0; layer < kLayerSlots; ++layer) taskSlots[layer] = nullptr;
  if (g_gameData && g_gameData->gameSaveRecord) {
    for (AdvLayerSaveRecord& record : g_gameData->gameSaveRecord->layers) record.inUse = 0;
  }
  ClearChoice();
  CloseSynesthesiaGlass();
  skipMode = 0;
  autoMode = 0;
  autoCounter = 0;
  plainTextLength = 0;
  // A skeleton loaded into the same slot by the next game must not wear this game's skin.
  for (AdvLayerSkinRecord& skin : layerSkins) skin = AdvLayerSkinRecord();
  movieAutoFade = 0;
  lineWasRead = 0;
  ClearDialogResults();
  movieWait = 0;
}

void CAdvScript::ClearDialogResults() {
  // The answer stands as no, as it does before any question: 0 would read as a yes nobody gave.
  dialogAnswer = 1.0;
  dialogText.clear();
  static_cast<CardResults&>(*this) = CardResults();
}

void CAdvScript::Reset() {
  UnlockButtons();
  if (backlogWindow) backlogWindow->HideAtOnce();
  if (CVoice* voice = g_soundHost.voice0) {
    if (voice->voice.loaded && voice->voice.handle != -1) StopSoundMem(voice->voice.handle);
  }
  if (g_scriptMain.systemScreenOpen) *g_scriptMain.systemScreenOpen = 0;
  UnlockButtons();
  EndSceneSkip();
  currentText.clear();

  DeleteLayersKeepingRecords();
  for (size_t slot :
       {kCalendarSlot, kMonthCalendarSlot, kVibeButtonSlot, kIconSelectSlot, kClickMapSlot}) {
    DeleteSlot(taskSlots[slot]);
  }
  ResetCalendarWidgets();
  DeleteMoneyAndGauges();
  for (int32_t kind : kKindsEndedByReset) DeleteTasksOfKind(kind);
  if (g_advState.resetCamera) {
    ResetCameraAndTracks();
    ResetScreenAndTracks();
  } else if (g_advMain.resetCameraAndScreen) {
    g_advMain.resetCameraAndScreen();
  }

  lastMessageName.clear();
  lastMessageText.clear();
  lastMessageVoice.clear();

  for (CScriptThread* thread : threads) thread->ClearParticles();
  ResetExtras();
  if (g_gameData) g_gameData->scriptSaveData.selectGroupInfo.group.clear();
  if (CAdvText* window = MessageWindow()) window->SetFace("");
  if (backlogWindow) backlogWindow->chatLog.Clear();

  if (g_gameData) g_gameData->Reset();
  DeleteSlot(taskSlots[kStaffRollSlot]);
  RecreateMessageWindow("messagewindow", false);
  RecreateTopMenu("advtopmenu");
  RecreateBottomMenu("advbottommenu");
  for (int32_t kind : kFilterKinds) DeleteTasksOfKind(kind);
  ClearSlots();
  for (std::string& voice : playedVoices) voice.clear();

  if (g_advMain.stopStorySounds) g_advMain.stopStorySounds();
  if (CAdvText* window = MessageWindow()) {
    window->SetName("");
    window->SetMessage("", "");
    window->Close();
  }
  if (g_gameData) {
    g_gameData->scriptSaveData.saveTitle.clear();
    g_gameData->scriptSaveData.saveMessage.clear();
    if (g_gameData->gameSaveRecord) g_gameData->SetScreenColor(1.0f, 1.0f, 1.0f);
  }
  ClearScriptButtons();

  // The menus made again above switch themselves on; a menu the task heap had no room for
  // must not keep the last game's switch.
  topMenuEnabled = bottomMenuEnabled = 1;
  if (g_gameData && g_gameData->gameSaveRecord) {
    GameSaveRecord& record = *g_gameData->gameSaveRecord;
    record.story.topMenuShown = 1;
    record.story.bottomMenuShown = 1;
    record.smartPhoneChatMode = 0;
  }
  ClearDrawScreen();
}
