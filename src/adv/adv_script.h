// The least the main object needs of the script host until the real one is built.
#pragma once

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
  bool IsSkipping() const { return skipping; }

  std::vector<CScriptThread*> threads;
  uint8_t scriptsNotStopped = 1;
  uint8_t scriptRunning = 1;
  uint8_t forcedDraw = 0;
  bool endRequested = false;
  bool skipping = false;
  std::string scriptText;
  // The title screen task, null when none is shown (its deletion clears it).
  CTitleStandIn* titleScreen = nullptr;
};
