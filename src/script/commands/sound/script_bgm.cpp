/*
 * Keeps the music record in the game state in step with the current object on the sound host's BGM
 * channel. Playing and fading out both update the record first, then the channel, and either step
 * is skipped when its target is missing.
 */
#include "script/commands/sound/script_bgm.h"

#include <algorithm>

#include "base/files/path_utils.h"
#include "base/float_to_int.h"
#include "io/sound_channels.h"
#include "io/sound_host.h"
#include "kit/sound.h"
#include "settings/save/game_data.h"
#include "settings/save/saved_sound_name.h"

namespace {

BgmSaveRecord* Record() {
  return g_gameData && g_gameData->gameSaveRecord ? &g_gameData->gameSaveRecord->bgmState : nullptr;
}

}  // namespace

bool IsScriptBgmSounding() {
  CBGM* bgm = g_soundHost.bgm;
  if (!bgm) return false;
  if (bgm->IsPlaying()) return true;
  const CBGMObject& music = bgm->Current();
  // A fade-out heads for 0, so it does not count here even while its handle still sounds.
  const bool rising = music.fadeRemaining > 0 && music.fadeTarget > 0.0f;
  return rising && music.handle != -1 && CheckSoundMem(music.handle) == 1;
}

void RecordBgmState(const std::string& name, bool loop, int32_t loopStart, int32_t loopEnd,
                    float volume, float fadeTarget) {
  BgmSaveRecord* record = Record();
  if (!record) return;
  std::string lower = name;
  StringToLower(lower);
  record->playing = 1;
  StoreSavedSoundName(record->name, lower);
  record->loop = loop ? 1 : 0;
  record->loopStart = loopStart;
  record->loopEnd = loopEnd;
  record->volume = volume;
  record->fadeTarget = fadeTarget;
}

void PlayScriptBgm(bool loop, int32_t loopStart, int32_t loopEnd, bool, float volume,
                   float fadeTarget, const std::string& name) {
  std::string file = name;
  StringToLower(file);
  // Recorded before the channel and skip checks, so the state names this music even when nothing
  // is started.
  RecordBgmState(file, loop, loopStart, loopEnd, volume, fadeTarget);
  CBGM* bgm = g_soundHost.bgm;
  if (!bgm) return;
  if (!SceneSkipping()) bgm->Play(loop, loopStart, loopEnd, file);
  // Fetched after Play, so gain and fade reach the object that is current from then on; during a
  // skip that is the one already there.
  CBGMObject& current = bgm->Current();
  current.gain = volume;
  current.StartFade(current.factor, fadeTarget, 1);
}

void FadeOutScriptBgm(float frames) {
  if (BgmSaveRecord* record = Record()) {
    record->playing = 0;
    record->fadeTarget = 0.0f;
  }
  CBGM* bgm = g_soundHost.bgm;
  if (!bgm) return;
  bgm->name.clear();
  CBGMObject& current = bgm->Current();
  // Starts from the present factor, so the level does not jump; 30.7 frames become 30, and 0.5 or
  // a negative count becomes 1.
  current.StartFade(current.factor, 0.0f, std::max(1, TruncateToInt(frames)));
}
