// The adventure host: owns the script threads and the joined script text, and gives the message
// statements their effect. Until the story screens exist it keeps the last message for whoever
// shows it and puts the sample game's title screen up in place of a title script.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "script/interpreter/script_host.h"
#include "script/interpreter/script_thread.h"

class CSurface;
class CTitleStandIn;

class CAdvScript : public CScriptHost {
 public:
  // Statements go through the command dispatcher.
  CAdvScript();
  // Deletes the title screen when it is still there.
  ~CAdvScript() override;
  CAdvScript(const CAdvScript&) = delete;
  CAdvScript& operator=(const CAdvScript&) = delete;

  // Shows the sample game's title screen when the data folder has its files; logs why not
  // otherwise.

  void LoadSystemAndScript(std::string systemSettingsPath);
  bool IsEndRequested() const { return endRequested; }
  // Background sound effects on the main object's channels, unless the same file already plays
  // (the game state's mark set and the same name stored); then the mark is set and the name
  // stored. True when the file was started or already plays.
  bool PlayBackgroundSE(const std::string& file, bool loop);
  bool PlayBackgroundHSE(const std::string& file, bool loop);

  // The main object's quit flag, which the title screen's Quit raises; null when none is given.
  uint8_t* quitRequested = nullptr;
  // Gaiji pictures by number 0..19; null where the game has none.
  std::array<CSurface*, 20> gaiji{};
  // A text that opens with a bracket is indented on its wrapped lines.
  bool AddSpaceAtConversation = true;
  // The title screen task, null when none is shown (its deletion clears it).
  CTitleStandIn* titleScreen = nullptr;
};
