// What the host does to the message window for statements and screens: its font, opening,
// closing, hiding and showing it again; and the locks that keep the script button sets still
// while a screen covers the story.
#include "adv/adv_script.h"
#include "adv/window/message_window.h"
#include "io/button_set.h"
#include "script/interpreter/script_thread.h"

namespace {

template <typename Change>
void ForEachScriptButtonSet(CAdvScript& host, Change change) {
  if (host.choiceButtons) change(*host.choiceButtons);
  for (CScriptThread* thread : host.threads) {
    if (!thread) continue;
    for (CSpriteButtonCtrl* set : thread->buttonSets) {
      if (set) change(*set);
    }
  }
}

void SuspendScriptButtons(CAdvScript& host, bool suspended) {
  ForEachScriptButtonSet(host, [suspended](CSpriteButtonCtrl& set) { set.suspended = suspended; });
}

}  // namespace

void CAdvScript::SetMessageFont(const std::string& fontName) {
  CAdvText* window = MessageWindow();
  if (!window) return;
  window->SetFontName(fontName);
  window->messageText.SetupFont();
}

void CAdvScript::OpenMessageWindow() {
  if (CAdvText* window = MessageWindow()) window->Open();
}

void CAdvScript::CloseMessageWindow() {
  if (CAdvText* window = MessageWindow()) window->Close();
}

// The otokogi meter stands with the message window: it goes when a screen hides the window and
// comes back with it.
void CAdvScript::HideMessageWindow() {
  if (CAdvText* window = MessageWindow()) window->Hide();
  HideOtokogiMeter();
}

void CAdvScript::ShowMessageWindow() {
  if (CAdvText* window = MessageWindow()) window->Show();
  ShowOtokogiMeter();
}

bool CAdvScript::IsMessageWindowShown() const {
  const CAdvText* window = MessageWindow();
  return window && (window->state == CAdvText::kOpening || window->state == CAdvText::kOpen);
}

void CAdvScript::LockButtons() {
  SuspendScriptButtons(*this, true);
}

void CAdvScript::UnlockButtons() {
  SuspendScriptButtons(*this, false);
  HoldScriptButtons(false);
}

void CAdvScript::LockScriptButtons() {
  LockButtons();
}

void CAdvScript::HoldScriptButtons(bool held) {
  ForEachScriptButtonSet(*this, [held](CSpriteButtonCtrl& set) { set.locked = held; });
}
