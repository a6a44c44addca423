// Message boxes on the desktop, owned by the main window when it is open.
#include "kit/sdl/sdl_face.h"
#include "kit/system.h"

namespace {

constexpr int kAnswerNo = 0;
constexpr int kAnswerYes = 1;

// SDL has only error, warning and information flags, so a question borrows the warning one; info
// and any value outside the cases fall through to information.
Uint32 IconFlags(KitMessageBoxIcon icon) {
  switch (icon) {
    case kMessageBoxError:
      return SDL_MESSAGEBOX_ERROR;
    case kMessageBoxQuestion:
      return SDL_MESSAGEBOX_WARNING;
    case kMessageBoxInfo:
      break;
  }
  return SDL_MESSAGEBOX_INFORMATION;
}

// The return value says whether the box was shown, not what was answered: on failure it is false
// and *answeredYes is left unwritten.
bool ShowSdlMessageBox(const char* text, const char* caption, KitMessageBoxIcon icon, bool yesNo,
                       bool* answeredYes) {
  // Enter and Escape both press OK, which carries kAnswerYes, so dismissing a one-button box by
  // either key reports true.
  const SDL_MessageBoxButtonData okButton[] = {
      {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT | SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT,
       kAnswerYes, "OK"}};
  const SDL_MessageBoxButtonData yesNoButtons[] = {
      {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, kAnswerNo, "No"},
      {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, kAnswerYes, "Yes"}};
  SDL_MessageBoxData data{};
  data.flags = IconFlags(icon);
  // Null while no window is open, which gives a box without a parent.
  data.window = SdlMainWindow();
  data.title = caption;
  data.message = text;
  data.numbuttons = yesNo ? 2 : 1;
  data.buttons = yesNo ? yesNoButtons : okButton;
  // Matches neither button id, so -1 compares unequal to kAnswerYes.
  int pressed = -1;
  if (SDL_ShowMessageBox(&data, &pressed) != 0) {
    KitLog(kKitLogWarning, "message box: %s", SDL_GetError());
    return false;
  }
  // Closing the box without a button counts as "no".
  *answeredYes = pressed == kAnswerYes;
  return true;
}

}  // namespace

void InstallSdlMessageBoxFace() {
  SetKitMessageBoxFace(ShowSdlMessageBox);
}
