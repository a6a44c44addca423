#include "adv/window/close_text_window.h"

#include "adv/adv_script.h"
#include "io/input.h"
#include "kit/input.h"
#include "script/interpreter/script_host.h"
#include "system/dialog/dialog_manager.h"

namespace {

// The host's system sounds: 1 the click, 2 the cancel.
constexpr size_t kClickSound = 1;
constexpr size_t kCancelSound = 2;

void SetSystemScreen(uint8_t value) {
  if (g_scriptMain.systemScreenOpen) *g_scriptMain.systemScreenOpen = value;
}

bool WentDown(const CInput& input, uint32_t bit) {
  return (input.buttons & bit) && !(input.prevButtons & bit);
}

bool CancelPressed(const CInput& input) {
  return WentDown(input, InputCancel) ||
         (input.keyState[kKeyEscape] && !input.prevKeyState[kKeyEscape]);
}

}  // namespace

CCloseTextWindow::CCloseTextWindow(CAdvScript& host) : Task(kPriority), host_(host) {
  kind = kKind;
  SetSystemScreen(1);
  host_.HideMessageWindow();
  // The choices and the script's buttons, drawn over the story, would otherwise take the press
  // that brings the window back.
  host_.LockButtons();
  host_.sounds[kCancelSound].Play(false, 0, 0, 1);
}

void CCloseTextWindow::Update() {
  ++counter;
  if (HasTaskOfKind(CDialogManager::kKind)) return;
  // The story stays held while the window lives, also after a dialog of its own was declined.
  SetSystemScreen(1);
  const CInput* input = g_scriptMain.input;
  if (!input) return;
  const bool cancel = CancelPressed(*input);
  if (!cancel && !WentDown(*input, InputDecide) && !WentDown(*input, InputAltDecide)) return;
  host_.sounds[kClickSound].Play(false, 0, 0, 1);
  SetSystemScreen(0);
  if (host_.inSceneReplay && cancel) {
    new CDialogManager(kDialogExitScene, 0, "");
    return;
  }
  host_.ShowMessageWindow();
  host_.UnlockButtons();
  if (g_scriptMain.input) {
    g_scriptMain.input->BlockInput(30);
    g_scriptMain.input->prevButtons = 0;
  }
  delete this;
}
