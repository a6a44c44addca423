#include "debug/debug_system.h"

#include "base/log.h"

CDebugSystem* g_debugSystem = nullptr;

void SetDebugSystem(CDebugSystem* debug) {
  g_debugSystem = debug;
  g_logSink = debug;
}

void AddDebugSceneMarker(const std::string& name, int32_t line) {
  if (g_debugSystem) g_debugSystem->sceneMarkers.push_back({name, line});
}

void ClearDebugSceneMarkers() {
  if (g_debugSystem) g_debugSystem->sceneMarkers.clear();
}

void CDebugSystem::AppendLog(std::string_view text) {
  logText.append(text);
}

void CDebugSystem::ShowLog() {
  AppendLog(g_pendingLogText);
  g_pendingLogText.clear();
  logWindowOpen = true;
}

void CDebugSystem::Draw() {
  if (g_pendingLogText.empty()) return;
  AppendLog(g_pendingLogText);
  g_pendingLogText.clear();
}
