// The message window in task slot 131: made with the host, made again by a reset, and the
// message statements' questions about it.
#include <utility>

#include "adv/adv_script.h"
#include "adv/window/message_window.h"
#include "base/files/folders.h"
#include "io/input.h"
#include "settings/default_settings.h"
#include "settings/save/game_data.h"

// The links carry the host's own address, pointers to its fields and callbacks that capture it, so
// the window works only while this host lives at the same address. The caller takes ownership of
// the returned window.
CAdvText* CAdvScript::CreateMessageWindow(const std::string& settingsName) {
  MessageWindowLinks links;
  links.host = this;
  links.lineWasRead = &lineWasRead;
  links.isSkippingIgnoringRead = [this] { return IsSkippingIgnoringRead(); };
  links.openCloseTextWindow = [this] { OpenCloseTextWindow(); };
  links.showOtokogiMeter = [this] { ShowOtokogiMeter(); };
  links.hideOtokogiMeter = [this] { HideOtokogiMeter(); };
  links.redisplaySavedLine = [this] { RedisplaySavedLine(); };
  // Looked up on each call instead of being stored, so the window follows the save record that
  // exists at that moment and gets null while there is none.
  links.saveFields = []() -> MessageWindowSaveFields* {
    if (!g_gameData || !g_gameData->gameSaveRecord) return nullptr;
    return &g_gameData->gameSaveRecord->story.messageWindow;
  };
  links.hoverSound = &sounds[0];
  links.clickSound = &sounds[1];
  return new CAdvText(settingsName, std::move(links));
}

void CAdvScript::RecreateMessageWindow(const std::string& settingsName, bool showAgain) {
  // An empty name leaves the present window standing, with its text and its name plates.
  if (settingsName.empty()) return;
  delete taskSlots[kMessageWindowSlot];
  taskSlots[kMessageWindowSlot] = CreateMessageWindow(settingsName);
  LoadNamePlateTable(WithDataFolder(g_defaultSettings ? g_defaultSettings->namePlateFile : ""));
  if (showAgain && !currentText.empty()) {
    ShowMessage(currentVoices, true, currentName, currentText);
  }
  // Both counters jump to their end, so a line put back by the reset stands complete instead of
  // being typed out a second time.
  if (CAdvText* window = MessageWindow()) {
    window->counter = 9999;
    window->charCounter = CAdvText::kAllCharacters;
  }
  if (g_scriptMain.input) g_scriptMain.input->Update();
}
