// Message boxes: the front end's face when it has one, else standard error.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "kit/log_text.h"
#include "kit/system.h"

namespace {

KitMessageBoxFace g_kitMessageBoxFace = nullptr;

// A desktop that fails to serve a box (a busy display, a window manager still starting) gets
// two more tries, a moment apart, before the text goes to standard error only.
constexpr int kFaceTries = 3;
constexpr int kFaceRetryPauseMilliseconds = 300;

const char* IconName(KitMessageBoxIcon icon) {
  switch (icon) {
    case kMessageBoxInfo:
      return "info";
    case kMessageBoxError:
      return "error";
    case kMessageBoxQuestion:
      return "question";
  }
  return "message";
}

// Without a player to ask, a question is answered "no" unless the environment says otherwise.
bool HeadlessAnswer() {
  const char* answer = std::getenv("KUV_MESSAGEBOX_ANSWER");
  return answer && std::strcmp(answer, "yes") == 0;
}

}  // namespace

void SetKitMessageBoxFace(KitMessageBoxFace face) {
  g_kitMessageBoxFace = face;
}

bool ShowKitMessageBox(const char* text, const char* caption, KitMessageBoxIcon icon, bool yesNo) {
  if (!text) text = "";
  if (!caption) caption = "";
  bool answeredYes = false;
  for (int attempt = 0; g_kitMessageBoxFace && attempt < kFaceTries; ++attempt) {
    if (attempt > 0) Sleep(kFaceRetryPauseMilliseconds * attempt);
    if (g_kitMessageBoxFace(text, caption, icon, yesNo, &answeredYes)) {
      return yesNo ? answeredYes : true;
    }
  }
  // A box's text may quote a game's files (its title, a script's name); its line breaks are its own.
  std::fprintf(stderr, "kuv: message box (%s): %s: %s\n", IconName(icon),
               EscapeLogText(caption).c_str(), EscapeLogText(text, true).c_str());
  if (!yesNo) return true;
  bool yes = HeadlessAnswer();
  std::fprintf(stderr, "kuv: message box answered %s\n", yes ? "yes" : "no");
  return yes;
}
