// Loading sounds: the file is read whole through the kit's file source and recognised by its
// content; WAV is decoded at once, Ogg Vorbis and Opus as the data type says.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "kit/file.h"
#include "kit/sound.h"
#include "kit/sound/mixer.h"
#include "kit/sound/sound_decoder.h"
#include "kit/sound/sound_output.h"
#include "kit/sound/sound_sources.h"
#include "kit/sound/sound_store.h"
#include "kit/sound/sound_stream.h"
#include "kit/sound/wav_decoder.h"
#include "kit/system.h"
#include "kit/system/call_log.h"

namespace {

// Larger sound files are refused before they are read.
constexpr int64_t kMaxSoundFileBytes = int64_t{1} << 30;

// Read only while a compressed sound loads, so a change leaves sounds already loaded as they are.
int g_createSoundDataType = DX_SOUNDDATATYPE_MEMNOPRESS;

// Compressed sounds longer than this stream whatever the data type says (about 87 s at
// 48 000 Hz), so a load never decodes more than this into memory.
constexpr int64_t kMaxDecodeAtLoadFrames = int64_t{1} << 22;
constexpr int kDecodePieceFrames = 4096;

// What a loader hands back to LoadSoundMem. `source` owns the sound; `stream` points at the same
// object when that is a SoundStream and stays null for a sound held in memory, so it must never be
// deleted on its own.
struct Loaded {
  std::unique_ptr<VoiceSource> source;
  SoundStream* stream = nullptr;
  int rate = 0;
  // Counted while decoding for a compressed sound held in memory, but the file's own statement for
  // a stream, whose data may end sooner.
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

bool DecodeWhole(SoundDecoder& decoder, Loaded& out, std::string& error) {
  SoundPcm pcm;
  pcm.channels = decoder.channels;
  pcm.rate = decoder.rate;
  // Room for two channels; a mono sound fills at most the first half.
  std::vector<float> piece(2 * kDecodePieceFrames);
  // Runs until Read gives 0 rather than up to totalFrames, since the data may end sooner than
  // stated; the limit also stops data that goes on for longer.
  while (pcm.frames < kMaxDecodeAtLoadFrames) {
    // Short reads can leave a count that is no multiple of 4096: with 4,194,000 frames held, 304
    // are asked for, which lands exactly on the limit of 4,194,304.
    const int64_t want = std::min<int64_t>(kDecodePieceFrames, kMaxDecodeAtLoadFrames - pcm.frames);
    const int64_t got = decoder.Read(piece.data(), want);
    // Damage anywhere fails the whole load and drops what was decoded, while a stream damaged past
    // its head still loads and ends its play there.
    if (got < 0) {
      error = "damaged at sample " + std::to_string(pcm.frames);
      return false;
    }
    if (got == 0) break;
    // Read counts frames but the vector holds samples: 1000 stereo frames append 2000 floats.
    pcm.samples.insert(pcm.samples.end(), piece.begin(), piece.begin() + got * pcm.channels);
    pcm.frames += got;
  }
  if (pcm.frames == 0) {
    error = "there are no samples";
    return false;
  }
  out.rate = pcm.rate;
  out.frames = pcm.frames;
  out.source = std::make_unique<MemorySource>(std::move(pcm));
  return true;
}

bool LoadCompressed(std::vector<uint8_t> bytes, CompressedKind kind, const char* name, Loaded& out,
                    std::string& error) {
  std::unique_ptr<SoundDecoder> decoder = kind == CompressedKind::kVorbis
                                              ? OpenVorbisDecoder(std::move(bytes), error)
                                              : OpenOpusDecoder(std::move(bytes), error);
  if (!decoder) return false;
  // Judged by the stated length: 4,194,304 frames are still decoded here, one more makes the sound
  // a stream.
  if (g_createSoundDataType == DX_SOUNDDATATYPE_MEMNOPRESS &&
      decoder->totalFrames <= kMaxDecodeAtLoadFrames) {
    return DecodeWhole(*decoder, out, error);
  }
  auto stream = std::make_unique<SoundStream>(std::move(decoder), name);
  if (!stream->Open(error)) return false;
  out.rate = stream->Rate();
  out.frames = stream->TotalFrames();
  // Taken before the move empties `stream`; the object itself stays where it is, now owned by
  // `source`.
  out.stream = stream.get();
  out.source = std::move(stream);
  return true;
}

bool LoadBytes(std::vector<uint8_t> bytes, const char* name, Loaded& out, std::string& error) {
  if (LooksLikeWav(bytes.data(), bytes.size())) return LoadWav(bytes, out, error);
  const CompressedKind kind = RecogniseCompressed(bytes.data(), bytes.size());
  if (kind != CompressedKind::kNone)
    return LoadCompressed(std::move(bytes), kind, name, out, error);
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
  // A negative size passes this test and is reported as unreadable below.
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
  if (!LoadBytes(std::move(bytes), fileName, loaded, error)) {
    KitLog(kKitLogError, "sound: \"%s\": %s", fileName, error.c_str());
    return -1;
  }
  auto sound = std::make_unique<KitSound>();
  sound->rate = loaded.rate;
  sound->totalFrames = loaded.frames;
  sound->loopEnd = loaded.frames;
  sound->stream = loaded.stream;
  sound->voice = new MixerVoice(std::move(loaded.source), loaded.rate);
  // Kept aside because `sound` is empty after the call below, and KitSound does not free its
  // voice: when the table is full, the voice must be deleted here, along with its source.
  MixerVoice* voice = sound->voice;
  const int handle = AddKitSound(std::move(sound));
  if (handle == -1) {
    KitLog(kKitLogError, "sound: too many sounds to load \"%s\"", fileName);
    delete voice;
  }
  return handle;
}
