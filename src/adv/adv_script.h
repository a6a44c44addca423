// The least the main object needs of the script host until the real one is built.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class CScriptThread {
 public:
  virtual ~CScriptThread() = default;
  virtual void NextToken() = 0;
  virtual void Run() = 0;

  int32_t tokenCode = 0;
};

class CSurface;
class CTitleStandIn;

class CAdvScript {
 public:
  CAdvScript() = default;
  // Deletes the title screen when it is still there.
  virtual ~CAdvScript();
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
  bool IsSkipping() const { return skipping; }

  std::vector<CScriptThread*> threads;
  uint8_t scriptsNotStopped = 1;
  uint8_t scriptRunning = 1;
  uint8_t forcedDraw = 0;
  bool endRequested = false;
  bool skipping = false;
  std::string scriptText;
  // The main object's quit flag, which the title screen's Quit raises; null when none is given.
  uint8_t* quitRequested = nullptr;
  // Gaiji pictures by number 0..19; null where the game has none.
  std::array<CSurface*, 20> gaiji{};
  // A text that opens with a bracket is indented on its wrapped lines.
  bool AddSpaceAtConversation = true;
  // The title screen task, null when none is shown (its deletion clears it).
  CTitleStandIn* titleScreen = nullptr;
};
