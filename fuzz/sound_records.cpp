// Arbitrary bytes as the sound records of a saved game: the first part lies over the game state's
// music, sound-effect and background records, the rest lists background voices by channel (a
// channel byte, enable, volume in tenths, loop, a name length and the name). The host then plays
// again what they record, on real sound channels over a data folder with one sound in it. The
// restore must end, start only the background voices asked for, and leave the music record it
// writes zero-terminated.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "adv/adv_script.h"
#include "adventure_stage.h"
#include "base/files/folders.h"
#include "base/log.h"
#include "io/sound_channels.h"
#include "io/sound_host.h"

namespace {

constexpr size_t kRegionStart = offsetof(GameSaveRecord, bgmState);
constexpr size_t kRegionEnd =
    offsetof(GameSaveRecord, backgroundHseState) + sizeof(BackgroundSoundSaveRecord) + 4;

void Check(bool condition) {
  if (!condition) std::abort();
}

// A RIFF WAVE of a few silent 16-bit mono samples.
std::string SilentWav() {
  std::string bytes = "RIFF";
  auto put = [&bytes](uint32_t value, int size) {
    for (int i = 0; i < size; ++i) bytes.push_back(static_cast<char>(value >> (8 * i)));
  };
  put(36 + 16, 4);
  bytes += "WAVEfmt ";
  put(16, 4);
  put(1, 2);
  put(1, 2);
  put(48000, 4);
  put(96000, 4);
  put(2, 2);
  put(16, 2);
  bytes += "data";
  put(16, 4);
  bytes.append(16, '\0');
  return bytes;
}

struct Stage : AdventureStage {
  CBGM bgm;
  CBackgroundSE backgroundSe;
  CBackgroundHSE backgroundHse;
  std::array<CSE, 16> se;
  std::array<CHSE, 16> hse;
  std::array<CVoice, 16> voices;
  Stage() : AdventureStage("sounds") {
    std::filesystem::create_directories(folder + "data");
    std::ofstream(folder + "data/a.wav", std::ios::binary) << SilentWav();
    g_dataFolder = folder + "data\\";
    // Names holding the save folder are taken as they are; an empty one is in every name.
    g_saveDataFolder = folder + "save\\";
    g_soundHost.bgm = &bgm;
    g_soundHost.backgroundSe = &backgroundSe;
    g_soundHost.backgroundHse = &backgroundHse;
    g_soundHost.se = se.data();
    g_soundHost.hse = hse.data();
    g_soundHost.seCount = 16;
    g_soundHost.voices = voices.data();
    g_soundHost.voice0 = &voices[0];
    g_soundHost.voiceCount = 16;
  }
};

void ReadVoices(const uint8_t* data, size_t size) {
  auto& voices = g_gameData->scriptSaveData.soundInfo.backgroundVoiceInfo;
  voices.clear();
  size_t at = 0;
  while (at + 5 <= size && voices.size() < 64) {
    const int32_t channel = static_cast<int8_t>(data[at]);
    BackgroundVoiceState voice;
    voice.enable = data[at + 1];
    voice.volume = static_cast<float>(data[at + 2]) / 10.0f;
    voice.loop = data[at + 3];
    const size_t length = std::min<size_t>(data[at + 4], size - at - 5);
    voice.filename.assign(reinterpret_cast<const char*>(data + at + 5), length);
    voices.emplace(channel, voice);
    at += 5 + length;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Stage* stage = new Stage();
  g_pendingLogText.clear();
  GameSaveRecord& record = *g_gameData->gameSaveRecord;
  InitGameSaveRecord(record);
  const size_t region = kRegionEnd - kRegionStart;
  const size_t head = std::min(size, region);
  if (head > 0) std::memcpy(reinterpret_cast<uint8_t*>(&record) + kRegionStart, data, head);
  ReadVoices(data + head, size - head);

  CAdvScript* host = new CAdvScript();
  host->RestoreSounds();
  for (size_t channel = 0; channel < stage->voices.size(); ++channel) {
    const CVoice& voice = stage->voices[channel];
    const auto& voices = g_gameData->scriptSaveData.soundInfo.backgroundVoiceInfo;
    const auto entry = voices.find(static_cast<int32_t>(channel));
    const bool asked = (entry != voices.end() && entry->second.enable) ||
                       (channel == 0 && record.backgroundVoiceState.playing);
    Check(asked || voice.background.handle == -1);
  }
  if (record.bgmState.playing) Check(std::memchr(record.bgmState.name, 0, 256) != nullptr);
  delete host;
  for (CVoice& voice : stage->voices) voice.StopBackground();
  g_gameData->scriptSaveData.soundInfo.backgroundVoiceInfo.clear();
  return 0;
}
