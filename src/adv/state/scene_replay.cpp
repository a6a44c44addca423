// The story rebuilt without a slot: the end of a scene skip, the start and end of a scene
// replay, and the end of the visible story.
#include <array>
#include <cstdint>

#include "adv/adv_script.h"
#include "adv/backlog/backlog_window.h"
#include "adv/state/state_main_links.h"
#include "adv/window/message_window.h"
#include "base/log.h"
#include "io/sound.h"
#include "io/sound_channels.h"
#include "io/sound_host.h"
#include "kit/sound.h"
#include "script/interpreter/script_thread.h"
#include "settings/save/game_data.h"

namespace {

constexpr int32_t kReplayFadeFrames = 20;
constexpr float kFadeInSpeed = 0.02f;

// Frames run without updates while the screen fades toward black.
void FadeToBlackInFrames(float speed) {
  for (int32_t i = 0; i < kReplayFadeFrames; ++i) {
    if (g_advState.speedFadeFromHere) g_advState.speedFadeFromHere(speed, -1.0f);
    if (g_advState.frameWithoutUpdate) g_advState.frameWithoutUpdate();
  }
}

void FadeInFromBlack() {
  if (g_advState.speedFade) g_advState.speedFade(-1.0f, kFadeInSpeed, 0.0f);
}

void StopSound(CSound& sound) {
  if (sound.loaded && sound.handle != -1) StopSoundMem(sound.handle);
}

// Voices, background voices and both sound-effect families stop; the music and the background
// sounds are the restore's to change.
void StopSkippedSounds() {
  if (g_soundHost.stopVoices) g_soundHost.stopVoices();
  for (int32_t k = 0; k < g_soundHost.voiceCount; ++k) {
    if (CVoice* voice = VoiceChannel(k)) voice->StopBackground();
  }
  for (int32_t k = 0; k < g_soundHost.seCount; ++k) {
    if (CSE* se = SeChannel(k)) StopSound(*se);
    if (CHSE* hse = HseChannel(k)) StopSound(*hse);
  }
}

}  // namespace

void CAdvScript::EndRequestedSceneSkip() {
  if (g_advState.speedFadeFromHere) g_advState.speedFadeFromHere(0.05f, 0.0f);
  endRequested = false;
  StoreStateToSaveData();
  if (CAdvText* window = MessageWindow()) window->PutClosed();

  GameSaveRecord* record = g_gameData ? g_gameData->gameSaveRecord : nullptr;
  std::array<uint8_t, kLayerSlots> inUse{};
  if (record) {
    for (size_t n = 0; n < kLayerSlots; ++n) inUse[n] = record->layers[n].inUse;
  }
  DeleteLayersKeepingRecords();
  StopSkippedSounds();
  if (record) {
    for (size_t n = 0; n < kLayerSlots; ++n) record->layers[n].inUse = inUse[n];
  }
  RestoreLayers();
  if (CAdvText* window = MessageWindow()) window->RestoreFromSaveData();
  if (g_advState.stopMusic) g_advState.stopMusic();
  RestoreSounds();
}

void CAdvScript::StartSceneReplay(const std::string& label, int32_t returnLine) {
  if (backlogWindow) backlogWindow->ClearEntries();
  FadeToBlackInFrames(0.1f);
  replayReturnLine = returnLine;

  int32_t line = 0;
  for (const ScriptLabelEntry& entry : sceneLabels) {
    if (entry.name == label) {
      line = entry.line;
      break;
    }
  }
  if (line == 0) {
    LogError("scene replay: no scene \"%s\" is listed; the replay does not start", label.c_str());
    if (g_advState.speedFadeFromHere) g_advState.speedFadeFromHere(kFadeInSpeed, 0.0f);
    return;
  }
  // A replay started within a replay keeps what the first one found.
  if (!inSceneReplay) {
    replayFound.topMenuEnabled = topMenuEnabled;
    replayFound.bottomMenuEnabled = bottomMenuEnabled;
    replayFound.atTitle = atTitle;
    if (GameSaveRecord* record = g_gameData ? g_gameData->gameSaveRecord : nullptr) {
      replayFound.music = record->bgmState;
    }
  }
  Reset();
  if (!threads.empty() && threads.front()) {
    threads.front()->JumpTo(threads.front()->LineStart(line));
  }
  inSceneReplay = 1;
  topMenuEnabled = 1;
  bottomMenuEnabled = 1;
  FadeInFromBlack();
}

void CAdvScript::EndSceneReplay() {
  FadeToBlackInFrames(0.05f);
  Reset();
  inSceneReplay = 0;
  // The replay's lines are no part of the story it returns to: a jump back to one would restore
  // the scene's state in the middle of the game.
  if (backlogWindow) backlogWindow->ClearEntries();
  if (CAdvText* window = MessageWindow()) window->Close();
  skipModeMemory = skipMode;
  skipMode = 0;
  EndSceneSkip();
  if (!threads.empty() && threads.front()) {
    threads.front()->JumpTo(threads.front()->LineStart(replayReturnLine));
  }
  // A replay that found the story at its title, or that starts the game over, leaves it at its
  // title: the replay's own lines are no place of the player's for the automatic save to keep.
  atTitle = replayFound.atTitle || replayReturnLine == 0;
  // The story goes on with the menus and the music the replay found, whatever its script does
  // next: a player is never left without the menus.
  topMenuEnabled = replayFound.topMenuEnabled;
  bottomMenuEnabled = replayFound.bottomMenuEnabled;
  if (GameSaveRecord* record = g_gameData ? g_gameData->gameSaveRecord : nullptr) {
    record->bgmState = replayFound.music;
    RestoreMusic();
  }
  FadeInFromBlack();
}

void CAdvScript::ClearUiVisible() {
  scriptActive = 0;
}
