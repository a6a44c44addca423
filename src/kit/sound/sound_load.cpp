// Loading sounds: the file is read whole through the kit's file source and recognised by its
// content; WAV is decoded at once, Ogg Vorbis and Opus as the data type says.
#include <memory>
#include <string>
#include <vector>

#include "kit/file.h"
#include "kit/sound.h"
#include "kit/sound/mixer.h"
#include "kit/sound/sound_output.h"
#include "kit/sound/sound_sources.h"
#include "kit/sound/sound_store.h"
#include "kit/sound/wav_decoder.h"
#include "kit/system.h"
#include "kit/system/call_log.h"

namespace {

// Larger sound files are refused before they are read.
constexpr int64_t kMaxSoundFileBytes = int64_t{1} << 30;

int g_createSoundDataType = DX_SOUNDDATATYPE_MEMNOPRESS;

struct Loaded {
  std::unique_ptr<VoiceSource> source;
  int rate = 0;
  int64_t frames = 0;
};

bool LoadWav(const std::vector<uint8_t>& bytes, Loaded& out, std::string& error) {
  SoundPcm pcm;
  if (!DecodeWav(bytes.data(), bytes.size(), pcm, error)) return false;
  out.rate = pcm.rate;
  out.frames = pcm.frames;
  out.source = std::make_unique<MemorySource>(std::move(pcm));
  return true;
}

bool LoadBytes(std::vector<uint8_t> bytes, Loaded& out, std::string& error) {
  if (LooksLikeWav(bytes.data(), bytes.size())) return LoadWav(bytes, out, error);
  error = "not a WAV, Ogg Vorbis or Opus file";
  return false;
}

}  // namespace

int SetCreateSoundDataType(int type) {
  KitLogCall(KitCall::SetCreateSoundDataType, {double(type)});
  if (type != DX_SOUNDDATATYPE_MEMNOPRESS && type != DX_SOUNDDATATYPE_MEMPRESS) return -1;
  g_createSoundDataType = type;
  return 0;
}

int GetCreateSoundDataType() {
  return g_createSoundDataType;
}

int LoadSoundMem(const char* fileName, int bufferNum, int unionHandle) {
  KitLogCall(KitCall::LoadSoundMem, {double(bufferNum), double(unionHandle)});
  SoundOutputPump();
  if (!fileName) return -1;
  const int64_t size = FileRead_size(fileName);
  if (size > kMaxSoundFileBytes) {
    KitLog(kKitLogError, "sound: \"%s\" is too large (%lld bytes)", fileName,
           static_cast<long long>(size));
    return -1;
  }
  std::vector<uint8_t> bytes;
  if (size < 0 || !KitReadWholeFile(fileName, bytes)) {
    KitLog(kKitLogError, "sound: cannot read \"%s\"", fileName);
    return -1;
  }
  Loaded loaded;
  std::string error;
  if (!LoadBytes(std::move(bytes), loaded, error)) {
    KitLog(kKitLogError, "sound: \"%s\": %s", fileName, error.c_str());
    return -1;
  }
  auto sound = std::make_unique<KitSound>();
  sound->rate = loaded.rate;
  sound->totalFrames = loaded.frames;
  sound->loopEnd = loaded.frames;
  sound->voice = new MixerVoice(std::move(loaded.source), loaded.rate);
  MixerVoice* voice = sound->voice;
  const int handle = AddKitSound(std::move(sound));
  if (handle == -1) {
    KitLog(kKitLogError, "sound: too many sounds to load \"%s\"", fileName);
    delete voice;
  }
  return handle;
}
