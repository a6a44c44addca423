// The live story written into the game record before a save, a snapshot or the end of a scene
// skip rebuilds it.
#include <cstring>

#include "adv/adv_main_links.h"
#include "adv/adv_script.h"
#include "adv/effects/glass_save_block.h"
#include "adv/effects/synesthesia_glass.h"
#include "adv/layers/adv_layer.h"
#include "adv/state/record_text.h"
#include "adv/state/state_main_links.h"
#include "adv/window/message_window.h"
#include "base/float_to_int.h"
#include "script/interpreter/script_thread.h"
#include "settings/save/game_data.h"

namespace {

// The line the main thread stands on: its message when it shows one, else where it reads.
int32_t MainThreadPosition(const CAdvScript& host) {
  if (host.threads.empty() || !host.threads.front()) return 0;
  const CScriptThread& main = *host.threads.front();
  return main.messagePos != 0 ? main.messagePos : main.readPos;
}

void StoreGlass(StoryStateRecord& story, const CAdvEffectSynesthesiaGlass& glass) {
  GlassSaveBlock block{};
  std::memcpy(&block, story.glass, sizeof block);
  block.present = 1;
  block.strength = glass.strength;
  block.colourR = glass.targetR;
  block.colourB = glass.targetB;
  block.colourG = glass.targetG;
  block.priority = glass.GetPriority();
  std::memcpy(story.glass, &block, sizeof block);
}

void StoreCamera(StoryStateRecord& story) {
  if (g_advState.cameraScrollX) story.cameraScrollX = TruncateToInt(*g_advState.cameraScrollX);
  if (g_advState.cameraScrollY) story.cameraScrollY = TruncateToInt(*g_advState.cameraScrollY);
  if (g_advMain.cameraCentreX) story.cameraCentreX = *g_advMain.cameraCentreX;
  if (g_advMain.cameraCentreY) story.cameraCentreY = *g_advMain.cameraCentreY;
  if (g_advState.cameraZoomX) story.cameraZoomX = *g_advState.cameraZoomX;
  if (g_advState.cameraZoomY) story.cameraZoomY = *g_advState.cameraZoomY;
  if (g_advState.cameraAngle) story.cameraAngle = *g_advState.cameraAngle;
}

}  // namespace

void CAdvScript::StoreStateToSaveData() {
  if (!g_gameData || !g_gameData->gameSaveRecord) return;
  GameSaveRecord& record = *g_gameData->gameSaveRecord;
  StoryStateRecord& story = record.story;

  const int32_t line = LineOfPosition(MainThreadPosition(*this));
  story.lineIndex = line;
  // No vibe button or meter is on screen in this engine's story: the states say so, and the
  // meter's level stays as it was.
  record.vibeButtonValue0 = 0;
  record.value894332 = 2;
  if (glassEffect) StoreGlass(story, *glassEffect);

  StoreRecordText(story.lastSpeaker, lastMessageName);
  StoreRecordText(story.lastText, lastMessageText);
  StoreRecordText(story.lastVoice, lastMessageVoice);

  if (CAdvText* window = MessageWindow()) {
    story.windowState = window->state;
    window->StoreToSaveData();
  }
  StoreCamera(story);

  for (int32_t n = 0; n < static_cast<int32_t>(kLayerSlots); ++n) {
    AdvLayerSaveRecord& layerRecord = record.layers[n];
    if (!layerRecord.inUse) continue;
    if (const CAdvLayer* layer = GetLayer(n)) layer->SaveToRecord(layerRecord);
  }

  const ScriptLocation location = GetFileAndLine(line + 1);
  StoreRecordText(story.scriptFile, location.file);
  story.lineInFile = location.line;
}
