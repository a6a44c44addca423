// What every compressed sound is checked for, and telling Vorbis from Opus.
#include <cstring>

#include "kit/sound/sound_decoder.h"
#include "kit/sound/sound_pcm.h"

CompressedKind RecogniseCompressed(const uint8_t* data, size_t size) {
  // The first page holds the first packet alone, right after the page's segment table.
  if (size < 27 || std::memcmp(data, "OggS", 4) != 0) return CompressedKind::kNone;
  const size_t packet = 27 + size_t{data[26]};
  if (packet + 8 > size) return CompressedKind::kNone;
  if (std::memcmp(data + packet, "OpusHead", 8) == 0) return CompressedKind::kOpus;
  if (std::memcmp(data + packet, "\x01vorbis", 7) == 0) return CompressedKind::kVorbis;
  return CompressedKind::kNone;
}

bool CheckDecoder(const SoundDecoder& decoder, std::string& error) {
  if (decoder.rate < kMinSoundRate || decoder.rate > kMaxSoundRate) {
    error = "the rate is out of range";
    return false;
  }
  if (decoder.totalFrames <= 0 || decoder.totalFrames > kMaxSoundFrames) {
    error = "the length is out of range";
    return false;
  }
  return true;
}
