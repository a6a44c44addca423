// The host's side of the script buttons, the gallery, scene-list and extras screens and the
// smartphone chat, and what a new game clears of them.
#include "adv/adv_main_links.h"
#include "adv/adv_script.h"
#include "adv/backlog/backlog_window.h"
#include "adv/window/message_window.h"
#include "io/sound.h"
#include "script/commands/extras/button_sets.h"
#include "system/extras/gallery_system.h"
#include "system/extras/gallery_system2.h"
#include "system/extras/scene_system2.h"
#include "system/extras/system_extra.h"
#include "widgets/phone/smart_phone.h"

void CAdvScript::HideMessagePrompt() {
  if (CAdvText* window = MessageWindow()) window->promptEnabled = 0;
}

void CAdvScript::PlaySystemSound(const std::string& file) {
  CSound* sound = g_advMain.systemSound;
  // Play is reached only once the file has loaded; without a sound object or after a failed load
  // the call does nothing.
  if (sound && sound->Load(file)) sound->Play(false, 0, 0, 1);
}

CGlobalFlag* CAdvScript::GlobalFlags() {
  return g_advMain.globalFlag;
}

void CAdvScript::OpenGallerySystem2() {
  // At most one gallery is held in the member, so an earlier one is closed before the pointer is
  // replaced.
  CloseGallerySystem2();
  gallery = new CGallerySystem2();
}

void CAdvScript::CloseGallerySystem2() {
  CGallerySystem2* open = gallery;
  // The member is emptied before Close runs, so code reached from Close finds no gallery held
  // here.
  gallery = nullptr;
  if (open) open->Close();
}

void CAdvScript::OpenGallerySystem() {
  // No pointer is kept, so opening this one closes no earlier one.
  new CGallerySystem();
}

void CAdvScript::OpenSystemExtra() {
  new CSystemExtra("extra");
}

void CAdvScript::OpenSceneList(int32_t labelLine) {
  CloseSceneList();
  sceneList = new CSceneSystem2(labelLine);
}

void CAdvScript::CloseSceneList() {
  CSceneSystem2* open = sceneList;
  sceneList = nullptr;
  if (open) open->Close();
}

void CAdvScript::OpenSmartPhone() {
  ::OpenSmartPhone();
}

void CAdvScript::CloseSmartPhone() {
  // Two levels can be null: the link itself, and the phone pointer it leads to.
  if (!g_advMain.smartPhone || !*g_advMain.smartPhone) return;
  (*g_advMain.smartPhone)->Close();
  *g_advMain.smartPhone = nullptr;
}

void CAdvScript::PostSmartPhoneStamp(const std::string& name, const std::string& image) {
  SmartPhonePostStamp(name, image);
}

void CAdvScript::ClearChatLog() {
  if (backlogWindow) backlogWindow->chatLog.Clear();
}

// Clears every script thread's button sets, the chat log and the phone. The phone is deleted
// outright here, where CloseSmartPhone calls its Close instead; both null the shared pointer
// afterwards.
void CAdvScript::ResetExtras() {
  for (CScriptThread* thread : threads) DeleteButtonSets(*thread);
  ClearChatLog();
  if (g_advMain.smartPhone && *g_advMain.smartPhone) {
    delete *g_advMain.smartPhone;
    *g_advMain.smartPhone = nullptr;
  }
}
