// The debug system: its LOG window and the script's scene markers, as far as the rest of the
// engine needs them so far.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/log.h"

// A SCENE statement of the script: its name and the line it resumes from.
struct DebugSceneMarker {
  std::string name;
  int32_t line = 0;
};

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
  // Every SCENE of the script, in text order, as the label pass met them.
  std::vector<DebugSceneMarker> sceneMarkers;
  // Every layer draws its name and placement while set.
  uint8_t showLayerLabels = 0;
};

// Null while no debug system exists.
extern CDebugSystem* g_debugSystem;

// Appends to the debug system's scene markers; nothing without a debug system.
void AddDebugSceneMarker(const std::string& name, int32_t line);
void ClearDebugSceneMarkers();

// Makes `debug` (or none) the debug system and the window the log goes to.
void SetDebugSystem(CDebugSystem* debug);
