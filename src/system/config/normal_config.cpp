// The graphic configuration screen's life: its making from the configuration file, the wait on
// the dialogs it opens, the close, the destruction that saves the options and opens the next
// page, and its drawing. The update's decisions are in normal_config_update.cpp.
#include "system/config/normal_config.h"

#include <tinyxml.h>

#include <algorithm>

#include "base/files/xml_attributes.h"
#include "base/log.h"
#include "display/transition/transition.h"
#include "io/button.h"
#include "io/button_host.h"
#include "io/button_set.h"
#include "io/input.h"
#include "io/sound_channels.h"
#include "io/sound_host.h"
#include "settings/global_config.h"
#include "settings/global_flag.h"
#include "system/dialog/dialog_manager.h"
#include "system/system_host.h"
#include "system/system_main_links.h"

using normal_config::NormalConfigSets;

namespace {

CSpriteButtonCtrl* MakeSet(bool scrollable) {
  auto* set = new CSpriteButtonCtrl();
  if (!set) return nullptr;
  // The sets stay open after a decision; each decision holds for one frame.
  set->closeOnSelect = false;
  set->resetResultEachFrame = true;
  set->scrollable = scrollable;
  set->SetPriority(CNormalConfig::kPriority);
  return set;
}

void StartTransition() {
  new CSuperTransition(CNormalConfig::kTransitionFrames, 255, false, "");
}

}  // namespace

// The parameters share the names of the fields, so the body needs `this->` to change a field. The
// sets are made before Build, which loads sounds into them and passes them to the page builder.
CNormalConfig::CNormalConfig(bool reopened, bool messageWindowWasShown, const std::string& pageName)
    : pageName(pageName), reopened(reopened), messageWindowWasShown(messageWindowWasShown) {
  SetSystemScreenOpen(true);
  if (CSystemHost* story = SystemStory()) {
    story->LockButtons();
    // Must be asked before HideMessageWindow below. A reopened screen instead keeps the answer
    // handed on by the page it replaces, so the state from the first opening survives page
    // changes.
    if (!reopened) this->messageWindowWasShown = story->IsMessageWindowShown();
    story->HideMessageWindow();
  } else if (!reopened) {
    this->messageWindowWasShown = false;
  }
  SetPriority(kPriority);
  kind = kKind;
  mainSet = MakeSet(false);
  characterSet = MakeSet(true);
  creditsSet = MakeSet(true);
  Build();
  if (creditsSet) creditsSet->contentExtra = 2000;
  StartTransition();
}

// Returns early when the file does not load or has no "config" element; the screen then still
// exists, with empty sets and no background. A background that fails to load is only logged and
// the rest of the page is still built.
void CNormalConfig::Build() {
  TiXmlDocument document;
  if (!normal_config::LoadNormalConfigFile(document)) return;
  const TiXmlElement* root = document.FirstChildElement("config");
  if (!root) return;
  const std::string folder = normal_config::NormalConfigFolder();
  auto name = [&folder](const TiXmlElement& e) {
    return normal_config::NormalConfigName(e, "file", folder);
  };
  if (const TiXmlElement* sounds = root->FirstChildElement("sound")) {
    for (CSpriteButtonCtrl* set : {mainSet, characterSet}) {
      if (!set) continue;
      if (const TiXmlElement* e = sounds->FirstChildElement("over")) set->LoadOverSound(name(*e));
      if (const TiXmlElement* e = sounds->FirstChildElement("click")) set->LoadClickSound(name(*e));
      if (const TiXmlElement* e = sounds->FirstChildElement("cancel")) {
        set->LoadCancelSound(name(*e));
      }
    }
    // Played during the build itself, so a page change plays it too, whereas the close sound is
    // only remembered for Close.
    if (const TiXmlElement* e = sounds->FirstChildElement("open")) {
      if (g_systemMain.playSystemSound) g_systemMain.playSystemSound(name(*e));
    }
    if (const TiXmlElement* e = sounds->FirstChildElement("close")) closeSound = name(*e);
  }
  if (const TiXmlElement* base = root->FirstChildElement("base")) {
    const std::string file = name(*base);
    if (!background.Load(false, false, true, false, true, file)) {
      LogError("%s 読み込みに失敗しました", file.c_str());
    }
  }
  screenX = XmlPlaceAttribute(*root, "x");
  screenY = XmlPlaceAttribute(*root, "y");
  if (mainSet) mainSet->SetOffset(static_cast<float>(screenX), static_cast<float>(screenY));
  normal_config::BuildNormalConfigPage(*root, pageName, folder,
                                       NormalConfigSets{mainSet, characterSet, creditsSet}, parts);
}

// WriteBackParts comes first, while the sets still exist and before both saves. Both saves are
// done before a next page is made, so its constructor runs after the files have been written.
CNormalConfig::~CNormalConfig() {
  WriteBackParts();
  for (CSpriteButtonCtrl* set : {mainSet, characterSet, creditsSet}) {
    if (set) set->Destroy();
  }
  mainSet = characterSet = creditsSet = nullptr;
  if (g_systemMain.globalFlag) g_systemMain.globalFlag->Save();
  CGlobalConfig* options = g_globalConfig;
  if (options) options->SaveFile(options->UserFilePath());
  // The replacement is built inside this destructor, and the early return skips the release below:
  // the system screen stays marked open and the pad masks wait until a page closes with no
  // successor.
  if (!nextPageName.empty()) {
    new CNormalConfig(true, messageWindowWasShown, nextPageName);
    return;
  }
  SetSystemScreenOpen(false);
  if (CInput* input = g_buttonHost.input; input && options) {
    input->decideMask = static_cast<uint32_t>(options->padButtonMap[0]);
    input->cancelMask = static_cast<uint32_t>(options->padButtonMap[1]);
    input->thirdMask = static_cast<uint32_t>(options->padButtonMap[2]);
    input->skipMask = static_cast<uint32_t>(options->padButtonMap[3]);
  }
  if (CSystemHost* story = SystemStory()) story->UnlockButtons();
}

void CNormalConfig::LockSets(bool locked) {
  for (CSpriteButtonCtrl* set : {mainSet, characterSet}) {
    if (set) set->locked = locked;
  }
}

// True means the caller has to wait. While a dialog task exists the sets are locked again on each
// call; the first call after it has gone passes its result to DialogAnswered once, and a false
// from there also gives true.
bool CNormalConfig::WaitForDialog() {
  if (HasTaskOfKind(CDialogManager::kKind)) {
    // The dialog has the input: the parts beneath must not take its clicks.
    LockSets(true);
    return true;
  }
  if (openDialogKind_ != 0) {
    const int32_t dialogKind = openDialogKind_;
    // Cleared before the answer is handled, so that a kind set by OpenDialog during the handling
    // is not wiped out afterwards.
    openDialogKind_ = 0;
    if (!DialogAnswered(dialogKind, DialogResult())) return true;
  }
  return false;
}

// `dialogKind` must not be 0, which stands for no open dialog: WaitForDialog would never pass on
// its answer. The sets are locked at once rather than at the next WaitForDialog.
void CNormalConfig::OpenDialog(int32_t dialogKind) {
  openDialogKind_ = dialogKind;
  new CDialogManager(dialogKind, 0, "");
  LockSets(true);
}

// Ends by deleting the object, so it must have been made with new, and a caller may not touch it
// afterwards. A page to open next has to be in nextPageName before this call, because the
// destructor reads it.
void CNormalConfig::Close(bool showWindow) {
  closing = true;
  counter = 0;
  StartTransition();
  if (!closeSound.empty() && g_systemMain.playSystemSound) g_systemMain.playSystemSound(closeSound);
  if (g_soundHost.voice0) g_soundHost.voice0->Stop();
  if (CSystemHost* story = SystemStory()) {
    story->UnlockButtons();
    if (showWindow && messageWindowWasShown) story->ShowMessageWindow();
  }
  delete this;
}

void CNormalConfig::Draw() {
  const CGlobalConfig* options = g_globalConfig;
  const int32_t ox = options ? options->drawOffsetX : 0;
  const int32_t oy = options ? options->drawOffsetY : 0;
  // Adds in double, so two large int32_t values cannot overflow before DrawPlace gets the sum; 40
  // with an offset of 12 passes 52.
  auto place = [](int32_t at, int32_t offset) {
    return DrawPlace(static_cast<double>(at) + offset);
  };
  background.Draw(0, place(screenX, ox), place(screenY, oy), 1.0f, 1.0f, 1.0f, 0.0f, 0);
  for (normal_config::PlacedText* placed : {&parts.fontName, &parts.userId}) {
    if (!placed->shown) continue;
    placed->text.Draw(static_cast<float>(place(placed->x, ox)),
                      static_cast<float>(place(placed->y, oy)), 9999, 1.0f);
  }
  if (parts.hasAlphaSample) {
    const int32_t percent = options ? std::clamp(options->windowAlpha, 0, 100) : 100;
    // Turns percent into a 0 to 255 alpha with whole-number division: 100 gives 255 and 50 gives
    // 127. The clamp above keeps the result in that range whatever the option holds, and without
    // options the sample is drawn at 255.
    parts.alphaSample.Draw(place(parts.alphaSampleX, ox), place(parts.alphaSampleY, oy), 0,
                           percent * 255 / 100);
  }
}
