// The debug system's LOG window, as far as logging needs it so far.
#pragma once

#include <string>
#include <string_view>

#include "base/log.h"

class CDebugSystem : public LogSink {
 public:
  virtual ~CDebugSystem() = default;
  // Adds text to the LOG window's panel.
  void AppendLog(std::string_view text) override;
  // Moves the pending log text into the LOG window and brings the window forward.
  void ShowLog() override;
  // The per-frame debug UI, inside the ImGui frame: takes in log text written while no debug
  // system existed.
  void Draw();

  std::string logText;
  bool logWindowOpen = false;
};

// Null while no debug system exists.
extern CDebugSystem* g_debugSystem;

// Makes `debug` (or none) the debug system and the window the log goes to.
void SetDebugSystem(CDebugSystem* debug);
