// The live story written into the game record before a save, a snapshot or the end of a scene
// skip rebuilds it.
#include <cstring>

#include "adv/adv_main_links.h"
#include "adv/adv_script.h"
#include "adv/effects/glass_save_block.h"
#include "adv/effects/synesthesia_glass.h"
#include "adv/layers/adv_layer.h"
#include "adv/state/state_main_links.h"
#include "adv/window/message_window.h"
#include "base/float_to_int.h"
#include "script/interpreter/script_thread.h"
#include "settings/save/game_data.h"
#include "settings/save/record_text.h"
#include "widgets/gauges/adv_otokogi_meter.h"
#include "widgets/gauges/adv_vibe_button.h"
#include "widgets/watergun/water_gun.h"

namespace {

// The meter's state while it is not on screen.
constexpr int32_t kMeterAbsent = 2;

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

// The vibe level a button's state is saved as: 0 without a button or while it goes, 1 opened
// or idle (also for the passing states the level does not name, so the button comes back),
// 2 enabled, 3 disabled, 4 low, 5 middle, 6 high.
int32_t VibeLevelOf(const CAdvVibeButton* button) {
  if (!button) return 0;
  switch (button->state) {
    case 3:
      return 0;
    case 4:
    case 5:
      return 2;
    case 6:
      return 3;
    case 9:
      return 6;
    case 10:
      return 5;
    case 11:
      return 4;
    default:
      return 1;
  }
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

int32_t CAdvScript::MainThreadLine() const {
  int32_t position = 0;
  if (!threads.empty() && threads.front()) {
    position = threads.front()->SavePosition();
  }
  return LineOfPosition(position);
}

void CAdvScript::StoreStateToSaveData() {
  if (!g_gameData || !g_gameData->gameSaveRecord) return;
  GameSaveRecord& record = *g_gameData->gameSaveRecord;
  StoryStateRecord& story = record.story;

  const int32_t line = MainThreadLine();
  story.lineIndex = line;
  record.vibeButtonValue0 =
      VibeLevelOf(static_cast<const CAdvVibeButton*>(taskSlots[kVibeButtonSlot]));
  // Without a meter its level stays as it was.
  if (otokogiMeter) {
    record.value894332 = otokogiMeter->state;
    ::SetOtokogiMeterLevel(record, otokogiMeter->level);
  } else {
    record.value894332 = kMeterAbsent;
  }
  if (glassEffect) StoreGlass(story, *glassEffect);

  StoreRecordText(story.lastSpeaker, lastMessageName);
  StoreRecordText(story.lastText, lastMessageText);
  StoreRecordText(story.lastVoice, lastMessageVoice);
  StoreRecordText(story.sceneTitle, g_gameData->sceneTitle);
  story.waterGun = CWaterGun::Current() ? 1 : 0;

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
