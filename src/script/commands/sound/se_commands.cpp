// The SE and SE.H statements: the 16 channels of each sound-effect family played, stopped and
// faded. A looping play is marked in the family's table of the game state, and a stop clears the
// mark. None waits; a channel outside 0..15 makes the statement do nothing.
#include <cstdint>

#include "base/log.h"
#include "io/sound.h"
#include "io/sound_host.h"
#include "kit/sound.h"
#include "script/commands/command_dispatch_handlers.h"
#include "script/commands/position_list.h"
#include "script/commands/sound/sound_arguments.h"
#include "script/interpreter/script_thread.h"
#include "settings/save/game_data.h"
#include "settings/save/saved_sound_name.h"

namespace {

// Codes of the first family; the second family's are these + 7.
constexpr int32_t kPlayCode = 8264;
constexpr int32_t kStopCode = 8265;
constexpr int32_t kStopAllCode = 8266;
constexpr int32_t kVolumeCode = 8267;
constexpr int32_t kFadeInCode = 8268;
constexpr int32_t kFadeOutCode = 8269;
constexpr int32_t kFadeCode = 8270;
constexpr int32_t kSecondFamilyOffset = 7;
constexpr int32_t kLastCode = kFadeCode + kSecondFamilyOffset;

struct Family {
  bool second = false;
  const char* name = "SE";

  CSound* Channel(int32_t channel) const {
    return second ? static_cast<CSound*>(HseChannel(channel)) : SeChannel(channel);
  }
  // The family's table entry of the channel; null without a game state.
  SoundEffectSaveEntry* Entry(int32_t channel) const {
    if (!g_gameData || !g_gameData->gameSaveRecord || !IsSoundChannel(channel)) return nullptr;
    GameSaveRecord& record = *g_gameData->gameSaveRecord;
    return second ? &record.hseState[channel] : &record.seState[channel];
  }
  void ClearEntry(int32_t channel) const {
    if (SoundEffectSaveEntry* entry = Entry(channel)) entry->inUse = 0;
  }
  void ReleaseAll() const {
    void (*release)() = second ? g_soundHost.releaseHseChannels : g_soundHost.releaseSeChannels;
    if (release) release();
  }
};

// Plays still owed are dropped too: the repeat step would start the sound again.
void StopSound(CSound* sound) {
  if (!sound) return;
  if (sound->loaded && sound->handle != -1) StopSoundMem(sound->handle);
  sound->playCount = 0;
}

void StartFade(CSound* sound, float from, float to, int32_t frames) {
  if (!sound) return;
  sound->fadeStart = from;
  sound->fadeTarget = to;
  sound->fadeLength = frames;
  sound->fadeRemaining = frames;
}

// Three arguments with a count of 0 loop; otherwise the count (1 when not given) is played.
void Play(const Family& family, int32_t channel, const PositionList& list) {
  const std::string& file = list.Text(1);
  CSound* sound = family.Channel(channel);
  if (file.empty()) {
    StopSound(sound);
    // The second family leaves its table entry as it was.
    if (!family.second) family.ClearEntry(channel);
    return;
  }
  const bool loop = list.count >= 3 && list.Integer(2) == 0;
  const int32_t count = list.count >= 3 ? list.Integer(2) : 1;
  if (sound && !SceneSkipping()) {
    sound->Load(file);
    sound->Play(loop, 0, 0, count);
  }
  if (!loop) return;
  if (SoundEffectSaveEntry* entry = family.Entry(channel)) {
    entry->inUse = 1;
    StoreSavedSoundName(entry->name, file);
    entry->loop = 1;
  }
}

void StopAll(const Family& family) {
  for (int32_t channel = 0; channel < kSoundChannelCount; ++channel) {
    StopSound(family.Channel(channel));
    family.ClearEntry(channel);
  }
  family.ReleaseAll();
}

}  // namespace

bool ExecuteSeCommand(CScriptThread& thread) {
  const int32_t token = thread.token;
  if (token < kPlayCode || token > kLastCode) return false;
  Family family;
  family.second = token > kFadeCode;
  family.name = family.second ? "SE.H" : "SE";
  const int32_t code = family.second ? token - kSecondFamilyOffset : token;
  PositionList list;
  if (!ReadPositionList(thread, list)) return false;
  if (code == kStopAllCode) {
    StopAll(family);
    return false;
  }
  const int32_t channel = list.Integer(0);
  if (!IsSoundChannel(channel)) {
    LogError("%s: channel %d is not one of 0..15; the statement is ignored", family.name, channel);
    return false;
  }
  CSound* sound = family.Channel(channel);
  switch (code) {
    case kPlayCode:
      Play(family, channel, list);
      break;
    case kStopCode:
      StopSound(sound);
      family.ClearEntry(channel);
      break;
    case kVolumeCode:
      if (sound) sound->gain = SoundLevel(list.Number(1));
      break;
    case kFadeInCode:
      if (sound) sound->factor = 0.0f;
      StartFade(sound, 0.0f, 1.0f, SoundFadeFrames(list.Number(1)));
      break;
    case kFadeOutCode:
      if (sound) StartFade(sound, sound->factor, 0.0f, SoundFadeFrames(list.Number(1)));
      family.ClearEntry(channel);
      break;
    case kFadeCode:
      if (sound) {
        StartFade(sound, sound->factor, SoundLevel(list.Number(1)),
                  SoundFadeFrames(list.Number(2)));
      }
      break;
  }
  return false;
}
