// The host's background sounds and background voices, and the restore that plays what the game
// state records again after a load, a jump back, the end of a scene skip or the emergency
// screen.
#include "adv/background_sounds.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "adv/adv_script.h"
#include "base/log.h"
#include "io/sound_channels.h"
#include "io/sound_host.h"
#include "script/commands/sound/script_bgm.h"
#include "script/commands/sound/sound_arguments.h"
#include "settings/save/game_data.h"
#include "settings/save/saved_sound_name.h"

namespace {

constexpr int32_t kBackgroundFadeOutFrames = 120;

GameSaveRecord* Record() {
  return g_gameData ? g_gameData->gameSaveRecord : nullptr;
}

// A volume or level read back from a save: a value that is no number counts as full, a
// negative one as silent.
float SavedLevel(float level) {
  if (!std::isfinite(level)) return 1.0f;
  return std::max(level, 0.0f);
}

template <typename Channel>
bool PlayBackground(Channel* channel, BackgroundSoundSaveRecord* record, const std::string& file,
                    bool loop, bool skipping) {
  if (record) {
    if (record->playing && SavedSoundName(record->name) == file) return true;
    record->playing = 1;
    StoreSavedSoundName(record->name, file);
    record->loop = loop ? 1 : 0;
  }
  if (!channel || skipping) return true;
  channel->Play(true, 0, file);
  // The same name still fading out after a stop plays on; it comes back to full instead of
  // fading away while recorded as playing.
  CSound& sound = channel->Current();
  if (channel->name == file && sound.fadeTarget == 0.0f) {
    sound.fadeStart = sound.factor;
    sound.fadeTarget = 1.0f;
    sound.fadeLength = 1;
    sound.fadeRemaining = 1;
  }
  return true;
}

template <typename Channel>
void StopBackground(Channel* channel, BackgroundSoundSaveRecord* record) {
  if (record) record->playing = 0;
  if (!channel) return;
  CSound& sound = channel->Current();
  sound.fadeStart = sound.factor;
  sound.fadeTarget = 0.0f;
  sound.fadeLength = kBackgroundFadeOutFrames;
  sound.fadeRemaining = kBackgroundFadeOutFrames;
}

// The record names the sound to be heard again, so its own "already plays" test is passed by.
template <typename Channel>
void RestoreBackground(Channel* channel, const BackgroundSoundSaveRecord& record, bool skipping) {
  if (!record.playing || !channel || skipping) return;
  channel->Play(true, 0, SavedSoundName(record.name));
}

void PlayBackgroundVoiceOnChannel(int32_t channel, float volume, const std::string& file) {
  CVoice* voice = VoiceChannel(channel);
  if (!voice) return;
  // Channel 0's voice falls silent under a voice of the same letter.
  voice->backgroundLetter = VoiceLetter(file);
  voice->background.Load(file);
  voice->background.gain = volume;
  voice->background.Play(true, 0, 0, 1);
}

}  // namespace

bool CAdvScript::PlayBackgroundSE(const std::string& file, bool loop) {
  GameSaveRecord* record = Record();
  return PlayBackground(g_soundHost.backgroundSe, record ? &record->backgroundSeState : nullptr,
                        file, loop, endRequested);
}

bool CAdvScript::PlayBackgroundHSE(const std::string& file, bool loop) {
  GameSaveRecord* record = Record();
  return PlayBackground(g_soundHost.backgroundHse, record ? &record->backgroundHseState : nullptr,
                        file, loop, endRequested);
}

void StopBackgroundSeSound() {
  GameSaveRecord* record = Record();
  StopBackground(g_soundHost.backgroundSe, record ? &record->backgroundSeState : nullptr);
}

void StopBackgroundHseSound() {
  GameSaveRecord* record = Record();
  StopBackground(g_soundHost.backgroundHse, record ? &record->backgroundHseState : nullptr);
}

void CAdvScript::StopBackgroundSE() {
  StopBackgroundSeSound();
}

void CAdvScript::StopBackgroundHSE() {
  StopBackgroundHseSound();
}

bool CAdvScript::PlayBackgroundVoice(int32_t channel, bool loop, const std::string& file,
                                     float volume) {
  if (!IsSoundChannel(channel)) {
    LogError("background voice %s: channel %d is not one of 0..15", file.c_str(), channel);
    return false;
  }
  if (GameSaveRecord* record = Record()) {
    BackgroundSoundSaveRecord& saved = record->backgroundVoiceState;
    saved.playing = 1;
    StoreSavedSoundName(saved.name, file);
    saved.loop = loop ? 1 : 0;
  }
  // The block's record holds one voice without its channel; the script data keeps each
  // channel's own.
  if (g_gameData) {
    g_gameData->scriptSaveData.soundInfo.backgroundVoiceInfo[channel] =
        BackgroundVoiceState{1, file, volume, static_cast<uint8_t>(loop ? 1 : 0)};
  }
  if (!endRequested) PlayBackgroundVoiceOnChannel(channel, volume, file);
  return true;
}

void CAdvScript::StopBackgroundVoice(int32_t channel) {
  if (GameSaveRecord* record = Record()) record->backgroundVoiceState.playing = 0;
  if (!IsSoundChannel(channel)) return;
  if (g_gameData) {
    auto& voices = g_gameData->scriptSaveData.soundInfo.backgroundVoiceInfo;
    auto entry = voices.find(channel);
    if (entry != voices.end()) entry->second.enable = 0;
  }
  if (CVoice* voice = VoiceChannel(channel)) voice->StopBackground();
}

void CAdvScript::RestoreMusic() {
  const GameSaveRecord* record = Record();
  if (!record || !record->bgmState.playing) return;
  const BgmSaveRecord& bgm = record->bgmState;
  PlayScriptBgm(bgm.loop != 0, bgm.loopStart, bgm.loopEnd, true, SavedLevel(bgm.volume),
                SavedLevel(bgm.fadeTarget), SavedSoundName(bgm.name));
}

void CAdvScript::RestoreSounds() {
  GameSaveRecord* record = Record();
  if (!record) return;
  RestoreMusic();
  RestoreBackground(g_soundHost.backgroundSe, record->backgroundSeState, endRequested);
  RestoreBackground(g_soundHost.backgroundHse, record->backgroundHseState, endRequested);

  // Each channel's voice, in channel order; a save that kept none per channel has at most the
  // block's one, which belongs to channel 0.
  std::vector<std::pair<int32_t, BackgroundVoiceState>> voices;
  if (g_gameData) {
    for (const auto& [channel, voice] : g_gameData->scriptSaveData.soundInfo.backgroundVoiceInfo) {
      voices.emplace_back(channel, voice);
    }
  }
  std::sort(voices.begin(), voices.end(),
            [](const auto& a, const auto& b) { return a.first < b.first; });
  if (voices.empty()) {
    const BackgroundSoundSaveRecord& saved = record->backgroundVoiceState;
    if (saved.playing) {
      const std::string name = SavedSoundName(saved.name);
      PlayBackgroundVoice(0, saved.loop != 0, name, GetVoiceVolume(name));
    }
    return;
  }
  for (const auto& [channel, voice] : voices) {
    if (!voice.enable || !IsSoundChannel(channel)) continue;
    PlayBackgroundVoice(channel, voice.loop != 0, voice.filename, SavedLevel(voice.volume));
  }
}
