// Saving the story to a slot, by the player's choice or automatically.
#include "adv/adv_main_links.h"
#include "adv/adv_script.h"
#include "base/files/folders.h"
#include "base/log.h"
#include "settings/default_settings.h"
#include "settings/global_config.h"
#include "settings/global_flag.h"
#include "settings/save/game_data.h"
#include "system/dialog/dialog_manager.h"
#include "widgets/popups/information_image_display.h"

namespace {

constexpr int32_t kStartSnapshotSlot = 999;

int32_t AutoSaveSlot() {
  const bool bookmarkMode =
      g_defaultSettings && g_defaultSettings->configDesign.gameData.bookmarkMode;
  if (bookmarkMode && g_globalConfig) return g_globalConfig->bookmarkNo;
  return g_globalConfig ? g_globalConfig->GetAutoSaveSlot() : 0;
}

}  // namespace

bool CAdvScript::SaveGame(int32_t slot) {
  if (!g_gameData || !g_gameData->gameSaveRecord) return false;
  // As when the host ends: marks that were never read are not written over the file.
  if (readMarksLoaded) SaveReadMarks(g_userDataFolder + kReadMarksFileName);
  CollectGlobalFlags();
  if (g_advMain.globalFlag) g_advMain.globalFlag->Save();
  StoreStateToSaveData();
  if (!g_gameData->SaveSlot(slot)) {
    LogError("slot %d: the save failed; the slot keeps its previous save", slot);
    return false;
  }
  // Only a save that was written becomes the last one.
  const int32_t autoSlot = g_globalConfig ? g_globalConfig->GetAutoSaveSlot() : 0;
  if (g_globalConfig && slot != autoSlot && slot != kStartSnapshotSlot) {
    g_globalConfig->lastSaveNo = slot;
  }
  return true;
}

bool CAdvScript::AutoSave() {
  const bool systemOn =
      !g_defaultSettings || g_defaultSettings->configDesign.gameData.enableAutoSaveSystem;
  const bool optionOn = g_globalConfig && g_globalConfig->enableAutoSave;
  // Only the first save asked for after a load can repeat it; later ones follow play.
  const bool repeatsLoad = resumedLine != 0 && MainThreadLine() == resumedLine;
  resumedLine = 0;
  // Choices the debug menus take are no player's, and the screen they skip over is not drawn
  // each frame.
  if (!systemOn || !optionOn || !topMenuEnabled || !bottomMenuEnabled || inSceneReplay ||
      endRequested || ChoicesAreAutomatic() || repeatsLoad) {
    return false;
  }
  ShowSaveNoticePicture();
  if (g_gameData) g_gameData->CaptureThumbnail();
  const int32_t slot = AutoSaveSlot();
  if (SaveGame(slot)) return true;
  // The player asked for no save here, so nothing else would tell them that the game they
  // expect to find was not kept: the same notice as a failed save from the save screens.
  if (g_taskHeap) new CDialogManager(kDialogNotice, slot, InPlayerLanguage(kSaveFailedNotice));
  return false;
}
