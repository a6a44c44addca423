// The BGM statements: music played, stopped, faded and turned up or down, every change the game
// state must keep recorded in it; and the BGM player screen opened and closed. None waits.
#include <cstdint>

#include "base/task.h"
#include "io/sound_channels.h"
#include "io/sound_host.h"
#include "kit/sound.h"
#include "script/commands/command_dispatch_handlers.h"
#include "script/commands/position_list.h"
#include "script/commands/sound/script_bgm.h"
#include "script/commands/sound/sound_arguments.h"
#include "script/interpreter/script_host.h"
#include "script/interpreter/script_thread.h"
#include "settings/save/game_data.h"

namespace {

// The nine codes must stay consecutive: ExecuteBgmCommand accepts them as a range from the first
// to the last.
constexpr int32_t kPlayCode = 8255;
constexpr int32_t kStopCode = 8256;
constexpr int32_t kPlayOnceCode = 8257;
constexpr int32_t kFadeOutCode = 8258;
constexpr int32_t kFadeInCode = 8259;
constexpr int32_t kFadeCode = 8260;
constexpr int32_t kVolumeCode = 8261;
constexpr int32_t kPlayerOpenCode = 8262;
constexpr int32_t kPlayerCloseCode = 8263;

// Closing the player deletes tasks by this number, so it must match the kind its task carries.
constexpr int32_t kBgmPlayerKind = 67;

// Points into the save record itself, so writes through it change the game state directly.
BgmSaveRecord* Record() {
  return g_gameData && g_gameData->gameSaveRecord ? &g_gameData->gameSaveRecord->bgmState : nullptr;
}

CBGMObject* CurrentMusic() {
  return g_soundHost.bgm ? &g_soundHost.bgm->Current() : nullptr;
}

// Sets the factor to the starting level at once and restarts the countdown, replacing a fade
// already running. The save record isn't touched here; the callers write the target.
void FadeCurrent(float from, float to, int32_t frames) {
  CBGMObject* music = CurrentMusic();
  if (!music) return;
  music->factor = from;
  music->fadeStart = from;
  music->fadeTarget = to;
  music->fadeLength = frames;
  music->fadeRemaining = frames;
}

void Play(const PositionList& list, bool loop) {
  const std::string& file = list.Text(0);
  // A number in the first position leaves its text empty, so that also fades the music out.
  if (file.empty()) {
    FadeOutScriptBgm(static_cast<float>(kDefaultSoundFadeFrames));
    return;
  }
  if (loop) {
    PlayScriptBgm(true, list.Integer(1), list.Integer(2), false, 1.0f, 1.0f, file);
  } else {
    PlayScriptBgm(false, 0, 0, false, 1.0f, 1.0f, file);
  }
}

void Stop() {
  // The record is cleared even when no sound is loaded, so the saved state agrees with the stop.
  if (BgmSaveRecord* record = Record()) record->playing = 0;
  if (g_soundHost.bgm) g_soundHost.bgm->name.clear();
  CBGMObject* music = CurrentMusic();
  // A handle of -1 stands for no sound and must not reach StopSoundMem.
  if (music && music->loaded && music->handle != -1) StopSoundMem(music->handle);
}

}  // namespace

bool ExecuteBgmCommand(CScriptThread& thread) {
  // Saved first, because reading the list moves thread.token on.
  const int32_t code = thread.token;
  if (code < kPlayCode || code > kPlayerCloseCode) return false;
  PositionList list;
  // An overlong list skips the statement; the false returned here, as at the end, doesn't hold the
  // thread.
  if (!ReadPositionList(thread, list)) return false;
  switch (code) {
    case kPlayCode:
      Play(list, true);
      break;
    case kPlayOnceCode:
      Play(list, false);
      break;
    case kStopCode:
      Stop();
      break;
    case kFadeOutCode:
      FadeOutScriptBgm(static_cast<float>(SoundFadeFrames(list.Number(0))));
      break;
    case kFadeInCode:
      // The music drops to silence first, then rises to full level.
      FadeCurrent(0.0f, 1.0f, SoundFadeFrames(list.Number(0)));
      if (BgmSaveRecord* record = Record()) record->fadeTarget = 1.0f;
      break;
    case kFadeCode: {
      const float level = SoundLevel(list.Number(0));
      if (CBGMObject* music = CurrentMusic()) {
        // Starting from the present factor avoids a jump: a fade caught at 0.4 goes on from 0.4.
        FadeCurrent(music->factor, level, SoundFadeFrames(list.Number(1)));
      }
      if (BgmSaveRecord* record = Record()) record->fadeTarget = level;
      break;
    }
    case kVolumeCode: {
      const float volume = SoundLevel(list.Number(0));
      // Volume sets gain, not factor, so a running fade carries on undisturbed.
      if (CBGMObject* music = CurrentMusic()) music->gain = volume;
      // Recorded even when there is no music object to change.
      if (BgmSaveRecord* record = Record()) record->volume = volume;
      break;
    }
    case kPlayerOpenCode:
      if (g_scriptMain.openBgmPlayer) g_scriptMain.openBgmPlayer();
      break;
    case kPlayerCloseCode:
      DeleteTasksOfKind(kBgmPlayerKind);
      break;
  }
  return false;
}
