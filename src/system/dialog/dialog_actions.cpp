// What each kind's "yes" does, and what follows every yes.
#include "base/task.h"
#include "io/button_host.h"
#include "io/input.h"
#include "settings/global_config.h"
#include "settings/global_flag.h"
#include "settings/save/game_data.h"
#include "system/dialog/dialog_manager.h"
#include "system/system_host.h"
#include "system/system_main_links.h"
#include "widgets/popups/information_image_display.h"

namespace {

// The story select starts from black, clear after 50 frames.
constexpr float kStorySelectFadeStep = 0.02f;

void FadeOutBlocking() {
  if (g_systemMain.fadeOutBlocking) g_systemMain.fadeOutBlocking();
}

}  // namespace

bool CDialogManager::Yes() {
  CSystemHost* story = SystemStory();
  bool deletes = false;
  switch (dialogKind) {
    case kDialogSave:
    case kDialogSlotSave:
    case kDialogQuickSave:
    case kDialogOverwrite:
      if (story) SaveAnswered(*story);
      break;
    case kDialogSaveComment:
      if (g_gameData && !g_gameData->RewriteSlot(number)) {
        ShowFailure(InPlayerLanguage(kSaveFailedNotice));
      }
      break;
    case kDialogDataSelect:
      if (g_gameData) g_gameData->scriptSaveData.bookmarkNo = number;
      break;
    case kDialogLoad:
    case kDialogQuickLoad:
      // A load that fails leaves the screen it was asked from holding the story.
      if (!story || LoadAnswered(*story)) savedSystemScreen = 0;
      deletes = true;
      break;
    case kDialogDelete:
      if (g_gameData && !g_gameData->DeleteSlot(number)) {
        ShowFailure(InPlayerLanguage(kDeleteFailedNotice));
      }
      break;
    case kDialogTitle:
    case kDialogLanguage:
      savedSystemScreen = 0;
      if (story) story->ReturnToTitle();
      deletes = true;
      break;
    case kDialogBacklogJump:
      savedSystemScreen = 0;
      if (story && !story->JumpToBacklogLine()) ShowFailure(InPlayerLanguage(kJumpFailedNotice));
      deletes = true;
      break;
    case kDialogExit:
      if (story) {
        FadeOutBlocking();
        story->ResetStory();
        if (g_systemMain.quitRequested) *g_systemMain.quitRequested = 1;
      }
      savedSystemScreen = 0;
      deletes = true;
      break;
    case kDialogExitScene:
      savedSystemScreen = 0;
      if (story) story->EndSceneReplay();
      deletes = true;
      break;
    case kDialogSceneSkip:
      FadeOutBlocking();
      if (story) story->EndSkippedScene();
      deletes = true;
      break;
    case kDialogStorySelect:
      StorySelect(story);
      deletes = true;
      break;
    case kDialogTextInput:
      if (story) story->SetDialogText(InputText());
      break;
    case kDialogInitialize:
      if (g_globalConfig) g_globalConfig->ResetToDefaults();
      break;
    case kDialogDialogConfirm:
      if (g_globalConfig) {
        g_globalConfig->enableDialogCheck = true;
        g_globalConfig->disableDialog.clear();
      }
      break;
    case kDialogInitializeGame:
      if (g_systemMain.globalFlag) g_systemMain.globalFlag->ClearFlags();
      break;
    case kDialogScriptYesNo:
      if (story) story->SetDialogAnswer(0.0);
      break;
    default:
      break;
  }
  ConsumePress();
  if (!deletes) return true;
  delete this;
  return false;
}

void CDialogManager::SaveAnswered(CSystemHost& story) {
  if (!story.SaveGame(number)) {
    ShowFailure(InPlayerLanguage(kSaveFailedNotice));
    return;
  }
  // A quick save is asked for from the story, with no slot list to show the new save: the
  // notice of the automatic save tells the player it was kept.
  if (dialogKind == kDialogQuickSave) ShowSaveNoticePicture();
}

bool CDialogManager::LoadAnswered(CSystemHost& story) {
  if (story.LoadGame(number)) return true;
  ShowFailure(InPlayerLanguage(kLoadFailedNotice));
  return false;
}

// The layers, menus, window and script buttons are the story's: the host releases them, so no
// slot of it keeps pointing at a deleted task.
void CDialogManager::StorySelect(CSystemHost* story) {
  FadeOutBlocking();
  if (story) story->StorySelect();
  if (g_systemMain.stopStorySounds) g_systemMain.stopStorySounds();
  if (g_systemMain.startFadeFrom) g_systemMain.startFadeFrom(-1.0f, kStorySelectFadeStep);
}

std::string InPlayerLanguage(const NoticeText& notice) {
  const bool english = g_globalConfig && g_globalConfig->languageMode == 1;
  return english ? notice.english : notice.japanese;
}

void CDialogManager::ShowFailure(const std::string& message) {
  if (!g_taskHeap) return;
  auto* notice = new CDialogManager(kDialogNotice, number, message);
  if (!notice) return;
  // The notice outlives this dialog: it gives the screen back as this one found it.
  notice->savedSystemScreen = savedSystemScreen;
  savedSystemScreen = 1;
}

// The press that answered reaches nothing behind the dialog.
void CDialogManager::ConsumePress() {
  CInput* input = g_buttonHost.input;
  if (!input) return;
  input->Update();
  input->ClearDeviceInput();
  input->BlockInput(kInputBlockFrames);
  input->buttons = 0;
  input->prevButtons = 0;
}
