/*
 * Draws the debug menu bar and its windows, and receives log text as the program's log sink. Draw
 * runs once per ImGui frame: it takes over pending log text, draws the menus, then the windows,
 * and finally decides whether the keyboard belongs to a text field. The early exits of Draw,
 * NotDrawn and the destructor give the keyboard back, so the game's keys do not stay suspended
 * when the tools are not showing.
 */
#include "debug/debug_system.h"

#include <imgui.h>
#include <imgui_internal.h>

#include "base/log.h"
#include "card/scene/card_debug_menu.h"
#include "debug/debug_main_links.h"
#include "debug/editors/file_icons.h"
#include "debug/editors/settings_rows.h"
#include "debug/information/variable_rows.h"
#include "debug/script_view/script_view.h"
#include "io/button_host.h"
#include "io/input.h"
#include "kit/imgui_addons/file_dialog.h"
#include "kit/imgui_addons/tab_window.h"
#include "kit/imgui_style.h"
#include "kit/process_sampler.h"
#include "settings/default_settings.h"

CDebugSystem* g_debugSystem = nullptr;
DebugMainLinks g_debugMain;

namespace {

// A text field of ImGui holds the keyboard this frame (it was submitted and is being edited).
bool TextFieldHasKeyboard() {
  const ImGuiContext* context = ImGui::GetCurrentContext();
  if (!context) return false;
  // Three conditions: some item is active, it was submitted in this frame, and it is the one the
  // text input state belongs to. The second rules out a field whose window has just closed.
  return context->ActiveId != 0 && context->ActiveIdIsAlive == context->ActiveId &&
         context->InputTextState.ID == context->ActiveId;
}

}  // namespace

void SetDebugSystem(CDebugSystem* debug) {
  g_debugSystem = debug;
  g_logSink = debug;
}

void AddDebugSceneMarker(const std::string& name, int32_t line) {
  // Without a debug system the marker is dropped, so callers need no check of their own.
  if (g_debugSystem) g_debugSystem->sceneMarkers.push_back({name, line});
}

void ClearDebugSceneMarkers() {
  if (g_debugSystem) g_debugSystem->sceneMarkers.clear();
}

CDebugSystem::CDebugSystem()
    : fpsHistory(kHistoryLength, 0.0),
      cpuHistory(kHistoryLength, 0.0),
      memoryHistory(kHistoryLength, 0) {
  SetKitFileDialogIconProviders(DebugFileIcon, DebugFolderIcon);
  for (DebugLogPanel* panel :
       {&logPanel, &galleryInfoPanel, &sceneInfoPanel, &fileCheckInfoPanel, &fileCopyPanel}) {
    panel->placer = &windowPlacer;
  }
  galleryInfoPanel.place = DebugWindowSlot::kGalleryInfo;
  sceneInfoPanel.place = DebugWindowSlot::kSceneInfo;
  fileCheckInfoPanel.place = DebugWindowSlot::kFileCheckInfo;
  fileCopyPanel.place = DebugWindowSlot::kFileCopy;
}

CDebugSystem::~CDebugSystem() {
  HoldKeyboard(false);
}

void CDebugSystem::AppendLog(std::string_view text) {
  logPanel.AppendText(text);
}

void CDebugSystem::ShowLog() {
  // The pending text is cleared once it is in the panel, or the next call would append it again.
  if (!g_pendingLogText.empty()) {
    logPanel.AppendText(g_pendingLogText);
    g_pendingLogText.clear();
  }
  logWindowOpen = true;
}

void CDebugSystem::NotDrawn() {
  HoldKeyboard(false);
}

void CDebugSystem::HoldKeyboard(bool typing) {
  CInput* input = g_buttonHost.input;
  // keysSuspended is written only when the holding state changes, not on each frame.
  if (typing == keyboardHeld_) return;
  keyboardHeld_ = typing;
  if (input) input->keysSuspended = typing;
}

void CDebugSystem::Draw() {
  // Done before the context check, so pending text reaches the panel even when nothing can be
  // drawn.
  if (!g_pendingLogText.empty()) ShowLog();
  if (!ImGui::GetCurrentContext()) {
    HoldKeyboard(false);
    return;
  }
  ResetImGuiStyle(kImGuiStyleDark);
  g_settingsRowId = 0;
  // The order matters: BeginMainMenuBar is called only in debug mode, and EndMainMenuBar may
  // follow only when it returned true.
  if (!g_defaultSettings || !g_defaultSettings->debugMode || !ImGui::BeginMainMenuBar()) {
    HoldKeyboard(false);
    return;
  }
  DrawWindowMenu();
  DrawJumpMenu();
  DrawDebugSettingsMenu();
  DrawToolsMenu();
  DrawCardDebugMenu();
  DrawSystemSettingsMenu();
  ImGui::EndMainMenuBar();

  windowPlacer.BeginDraw();
  if (logWindowOpen) logPanel.Draw("LOG WINDOW", &logWindowOpen);
  DrawFileTools();
  DrawLayerInfo();
  DrawSystemInfo();
  DrawVariables();
  DrawVoiceInfo();
  DrawEngineEditor();
  DrawInitialValueEditor();
  DrawScriptView();
  // Must stay last, because the text fields of this frame have to be submitted before they can be
  // found active.
  HoldKeyboard(TextFieldHasKeyboard() || (scriptView && scriptView->typing));
}
