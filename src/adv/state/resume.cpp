// The live story rebuilt from the game record after a reset: the main thread's line, layers,
// sounds, the widgets, the glass, the message window with its line, the quick menus, the scene
// title, the camera and a fade in from black.
#include <cstring>
#include <string>
#include <vector>

#include "adv/adv_main_links.h"
#include "adv/adv_script.h"
#include "adv/effects/glass_save_block.h"
#include "adv/effects/synesthesia_glass.h"
#include "adv/state/state_main_links.h"
#include "adv/window/message_window.h"
#include "script/commands/keyword_table.h"
#include "script/interpreter/script_thread.h"
#include "settings/global_config.h"
#include "settings/save/game_data.h"
#include "settings/save/record_text.h"

namespace {

constexpr float kFadeInSpeed = 0.02f;

void RestoreCamera(const StoryStateRecord& story) {
  if (g_advState.cameraScrollX) *g_advState.cameraScrollX = static_cast<float>(story.cameraScrollX);
  if (g_advState.cameraScrollY) *g_advState.cameraScrollY = static_cast<float>(story.cameraScrollY);
  if (g_advState.cameraZoomX) *g_advState.cameraZoomX = story.cameraZoomX;
  if (g_advState.cameraZoomY) *g_advState.cameraZoomY = story.cameraZoomY;
  if (g_advState.cameraAngle) *g_advState.cameraAngle = story.cameraAngle;
  if (g_advMain.cameraCentreX) *g_advMain.cameraCentreX = story.cameraCentreX;
  if (g_advMain.cameraCentreY) *g_advMain.cameraCentreY = story.cameraCentreY;
}

}  // namespace

bool CAdvScript::ResumeFromSaveData() {
  if (!g_gameData || !g_gameData->gameSaveRecord) return false;
  GameSaveRecord& record = *g_gameData->gameSaveRecord;
  const StoryStateRecord& story = record.story;
  // A save puts the story at a place of the player's; the title return marks the title again.
  atTitle = false;

  // The load replaced the symbol table: labels and macros are defined again, and the keywords
  // take their codes back.
  {
    CScriptThread pass(*this);
    pass.JumpTo(0);
    pass.Preprocess(1);
    pass.ClearParticles();
  }
  RegisterScriptKeywords(
      1,
      [this](const std::string& name, int32_t mode) -> ScriptSymbol& {
        return FindSymbol(name, mode);
      },
      [](const std::string&, uint32_t) {});

  // By file and line within it, so that a save outlives changes to the files before it; a file
  // no longer loaded resumes at the start of the script.
  const int32_t line = GetGlobalLine({RecordText(story.scriptFile), story.lineInFile});
  if (threads.empty()) CreateThread(0);
  if (!threads.empty() && threads.front()) {
    CScriptThread& main = *threads.front();
    const int32_t position = main.LineStart(line);
    main.JumpTo(position);
    resumedLine = LineOfPosition(position);
  }

  RestoreLayers();
  RestoreSounds();
  RestoreWidgets();

  GlassSaveBlock glass{};
  std::memcpy(&glass, story.glass, sizeof glass);
  if (glass.present) {
    CloseSynesthesiaGlass();
    if (CAdvEffectSynesthesiaGlass* effect = OpenSynesthesiaGlass()) {
      effect->SetStrength(glass.strength);
      effect->SetColor(glass.colourR, glass.colourG, glass.colourB);
      effect->SetPriority(glass.priority);
    }
    // The glass that went cleared the mark; the record still holds a glass.
    record.story.glass[offsetof(GlassSaveBlock, present)] = 1;
  }
  RestoreSsgItemPanel();

  if (g_globalConfig && g_globalConfig->AutomaticWindowSwitching) {
    RecreateMessageWindow(g_gameData->windowDesignName, false);
  }
  if (CAdvText* window = MessageWindow()) window->RestoreFromSaveData();
  if (g_globalConfig && g_globalConfig->AutomaticWindowSwitching) {
    RecreateTopMenu(g_gameData->topMenuDesignName);
    RecreateBottomMenu(g_gameData->bottomMenuDesignName);
  }
  g_gameData->SetSceneTitle(RecordText(story.sceneTitle));

  PublishGlobalFlags();
  RestoreCamera(story);
  if (g_advState.speedFade) g_advState.speedFade(-1.0f, kFadeInSpeed, 0.0f);
  topMenuEnabled = 1;
  bottomMenuEnabled = 1;
  return true;
}

void CAdvScript::RedisplaySavedLine() {
  if (!g_gameData || !g_gameData->gameSaveRecord) return;
  const StoryStateRecord& story = g_gameData->gameSaveRecord->story;
  const std::string text = RecordText(story.lastText);
  if (text.empty()) return;
  const std::string speaker = RecordText(story.lastSpeaker);
  const std::string voice = RecordText(story.lastVoice);
  // The voices of the line still current belong to it; a loaded line has only its first.
  const bool current = currentText == text && currentName == speaker &&
                       (currentVoices.empty() ? voice.empty() : currentVoices.front() == voice);
  std::vector<std::string> voices = current ? currentVoices : std::vector<std::string>{voice};
  voices.resize(16);
  ShowMessage(voices, true, speaker, text);
}
