// The developers' tool box: ImGui windows drawn over the running game (a menu bar, log windows,
// information windows and editors). One exists for the run; it takes the engine's log whether or
// not the debug flag of the engine configuration lets it draw anything.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/log.h"
#include "debug/log/debug_log_panel.h"

class PdhSampler;
class DebugVariableRows;
class KitTabWindow;
struct KitTab;
struct DebugScriptView;

// A SCENE statement of the script: its name and the line it resumes from.
struct DebugSceneMarker {
  std::string name;
  int32_t line = 0;
};

class CDebugSystem : public LogSink {
 public:
  // The samples the SYSTEM window keeps of each measure.
  static constexpr size_t kHistoryLength = 101;

  CDebugSystem();
  virtual ~CDebugSystem();
  CDebugSystem(const CDebugSystem&) = delete;
  CDebugSystem& operator=(const CDebugSystem&) = delete;

  // Adds the text to the LOG panel as it is: never read as a format.
  void AppendLog(std::string_view text) override;
  // Moves the pending log text into the LOG panel and opens the LOG window.
  void ShowLog() override;
  // The per-frame entry, inside the ImGui frame.
  void Draw();
  // The frame draws no debug windows this time (overlay hidden, an ImGui screen open, no
  // ImGui frame): the game gets its keys back.
  void NotDrawn();

  // Inside the main menu bar.
  void DrawWindowMenu();
  void DrawDebugSettingsMenu();
  void DrawToolsMenu();
  void DrawSystemSettingsMenu();
  void DrawInitialValueEditor();
  // " ジャンプ": every label of the scripts; choosing one restarts the story there.
  void DrawJumpMenu();
  // The running script in an editor that follows the running line.
  void DrawScriptView();
  // 基本設定 and the rows of its active tab.
  void DrawEngineEditor();
  void DrawEngineSettingsEditor(const KitTab& tab);
  // The information windows; each returns at once while its window is closed.
  void DrawVariables();
  void DrawLayerInfo();
  void DrawSystemInfo();
  void DrawVoiceInfo();
  // The data tools (the tools folder): FILEPACK, the gallery and scene generators and the
  // used-file check and copy, each with its window.
  void DrawFileTools();
  void DrawFilePackWindow();
  void BuildGalleryData();
  void BuildSceneData();
  void CheckUsedFiles();
  void CopyUsedFiles();

  DebugLogPanel logPanel;
  DebugLogPanel galleryInfoPanel;
  DebugLogPanel sceneInfoPanel;
  DebugLogPanel fileCheckInfoPanel;
  DebugLogPanel fileCopyPanel;

  // Places each window in the frame it opens.
  DebugWindowPlacer windowPlacer;

  // Window open flags.
  bool logWindowOpen = false;
  bool galleryInfoWindowOpen = false;
  bool sceneInfoWindowOpen = false;
  bool fileCheckInfoWindowOpen = false;
  bool fileCopyWindowOpen = false;
  bool filePackWindowOpen = false;
  bool layerWindowOpen = false;
  bool systemWindowOpen = false;
  bool variableWindowOpen = false;
  bool voiceWindowOpen = false;
  bool scriptViewOpen = false;
  bool engineEditorOpen = false;
  bool initialValueEditorOpen = false;

  // The data tools' progress: each generator runs once, the check and the copy walk the used
  // files (every file the scripts name, each once) a few a frame.
  bool galleryDataDone = false;
  bool sceneDataDone = false;
  size_t checkIndex = 0;
  size_t copyIndex = 0;
  std::vector<std::string> usedFiles;
  size_t usedFilesSource = 0;
  // The copy met a link leading out of the game folder and logged it (once a run).
  bool copyLeadOutsideLogged = false;

  // The SYSTEM window's load sampler, made on its first draw, and its histories (oldest first).
  std::unique_ptr<PdhSampler> loadSampler;
  int32_t lastSampleTime = 0;
  int32_t framesSinceSample = 0;
  std::deque<double> fpsHistory;
  std::deque<double> cpuHistory;
  std::deque<int32_t> memoryHistory;
  uint32_t memoryMaximum = 0;  // MB

  // The VARIABLE window's rows, made on its first draw, and how many of them its last draw built
  // (those in view; all of them while ImGui logs the window's text).
  std::unique_ptr<DebugVariableRows> variableRows;
  size_t variableRowsBuilt = 0;

  // The VOICE window: channel 0's voice as last refreshed while it played.
  int32_t voiceTotal = 0;
  int32_t voicePosition = 0;
  std::string voiceName;
  // The bar's fill: position over total, 0 while the total is 0 (no voice played yet).
  float VoiceFraction() const;

  // The Script View's editor and what it shows, made on its first draw.
  std::unique_ptr<DebugScriptView> scriptView;
  // 基本設定's tabs, made on its first draw, and what its last save has to say (an archive that
  // holds files it wrote), shown under the save button until the next save.
  std::unique_ptr<KitTabWindow> engineTabs;
  std::string designSaveNote;

  // Every SCENE of the script, in text order, as the label pass met them.
  std::vector<DebugSceneMarker> sceneMarkers;
  // Every layer draws its name and placement while set; no menu item sets it.
  uint8_t showLayerLabels = 0;

 private:
  // Raises the game-input block while a debug text field has the keyboard and lowers it (only
  // when raised here) as soon as none has.
  void HoldKeyboard(bool typing);
  bool keyboardHeld_ = false;
};

// Null while no debug system exists.
extern CDebugSystem* g_debugSystem;

// Appends to the debug system's scene markers; nothing without a debug system.
void AddDebugSceneMarker(const std::string& name, int32_t line);
void ClearDebugSceneMarkers();

// Makes `debug` (or none) the debug system and the window the log goes to.
void SetDebugSystem(CDebugSystem* debug);
