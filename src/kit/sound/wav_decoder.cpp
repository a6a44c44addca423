// RIFF WAVE reading: every chunk size is checked against the bytes that are there.
#include "kit/sound/wav_decoder.h"

#include <cstring>

namespace {

// Turns a WAVE file in memory into interleaved mono or stereo floats. DecodeWav walks the chunks
// until it has a format and a data chunk, has CheckFormat judge the fields ReadFormat copied, then
// converts frame by frame through Sample. The division by the block size and the sample reads rely
// on CheckFormat having passed. `out` is not touched until the last check is over, so a refused
// file leaves it as it was.
constexpr uint16_t kFormatPcm = 1;
constexpr uint16_t kFormatFloat = 3;
constexpr uint16_t kFormatExtensible = 0xFFFE;
constexpr int kMaxWavChannels = 8;

uint16_t U16(const uint8_t* p) {
  return static_cast<uint16_t>(p[0] | (p[1] << 8));
}
uint32_t U32(const uint8_t* p) {
  // Widened before shifting: a top byte of 0x80 or more shifted by 24 would not fit a signed int.
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
         (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

struct WavFormat {
  uint16_t tag = 0;
  int channels = 0;
  uint32_t rate = 0;
  int blockAlign = 0;
  int bits = 0;
};

bool ReadFormat(const uint8_t* body, uint64_t length, WavFormat& f, std::string& error) {
  if (length < 16) {
    error = "the format chunk is too short";
    return false;
  }
  f.tag = U16(body);
  f.channels = U16(body + 2);
  f.rate = U32(body + 4);
  f.blockAlign = U16(body + 12);
  f.bits = U16(body + 14);
  // The extensible form names the real format in the first two bytes of its sub-format GUID.
  if (f.tag == kFormatExtensible) {
    if (length < 40) {
      error = "the extensible format chunk is too short";
      return false;
    }
    f.tag = U16(body + 24);
  }
  return true;
}

bool CheckFormat(const WavFormat& f, std::string& error) {
  const bool pcm =
      f.tag == kFormatPcm && (f.bits == 8 || f.bits == 16 || f.bits == 24 || f.bits == 32);
  const bool flt = f.tag == kFormatFloat && f.bits == 32;
  if (!pcm && !flt) {
    error = "format " + std::to_string(f.tag) + " with " + std::to_string(f.bits) +
            " bits is not supported";
    return false;
  }
  if (f.channels < 1 || f.channels > kMaxWavChannels) {
    error = std::to_string(f.channels) + " channels are not supported";
    return false;
  }
  if (f.rate < static_cast<uint32_t>(kMinSoundRate) || f.rate > kMaxSoundRate) {
    error = "the rate " + std::to_string(f.rate) + " Hz is out of range";
    return false;
  }
  // Two channels of 24 bits need 2 * 3 = 6. With the checks above this also makes the block size
  // nonzero, which DecodeWav divides by.
  if (f.blockAlign != f.channels * (f.bits / 8)) {
    error = "the block size does not match the channels and bits";
    return false;
  }
  return true;
}

float Sample(const uint8_t* p, const WavFormat& f) {
  switch (f.bits) {
    case 8:
      // 8-bit samples are unsigned with silence at 128: 0 gives -1 and 255 gives 0.9921875.
      return (static_cast<int>(p[0]) - 128) * (1.0f / 128.0f);
    case 16:
      return static_cast<int16_t>(U16(p)) * (1.0f / 32768.0f);
    case 24: {
      const uint32_t v = p[0] | (p[1] << 8) | (static_cast<uint32_t>(p[2]) << 16);
      // Moving the value to the top and back down copies its sign bit: 0xFFFFFF becomes
      // 0xFFFFFF00, then -1.
      return static_cast<float>(static_cast<int32_t>(v << 8) >> 8) * (1.0f / 8388608.0f);
    }
    default:
      break;
  }
  const uint32_t bits = U32(p);
  if (f.tag == kFormatFloat) {
    float v;
    std::memcpy(&v, &bits, sizeof v);
    // A float file can hold any bit pattern, NaN and infinity among them; the integer formats
    // cannot leave -1 to 1.
    return SanitizeSample(v);
  }
  return static_cast<float>(static_cast<int32_t>(bits)) * (1.0f / 2147483648.0f);
}

}  // namespace

bool LooksLikeWav(const uint8_t* data, size_t size) {
  return size >= 12 && std::memcmp(data, "RIFF", 4) == 0 && std::memcmp(data + 8, "WAVE", 4) == 0;
}

bool DecodeWav(const uint8_t* data, size_t size, SoundPcm& out, std::string& error) {
  if (!LooksLikeWav(data, size)) {
    error = "not a RIFF WAVE file";
    return false;
  }
  WavFormat format;
  bool haveFormat = false;
  const uint8_t* samples = nullptr;
  uint64_t sampleBytes = 0;
  // Chunks follow each other at even offsets; the walk always moves forward, so it ends.
  uint64_t at = 12;
  // The first chunk of each kind counts, in either order. `at` has 64 bits, so adding a 32-bit
  // length cannot wrap it.
  while (at + 8 <= size && !(haveFormat && samples)) {
    const uint8_t* header = data + at;
    const uint64_t length = U32(header + 4);
    const uint64_t body = at + 8;
    const uint64_t there = size - body;
    if (std::memcmp(header, "fmt ", 4) == 0 && !haveFormat) {
      if (length > there) {
        error = "the format chunk runs past the end of the file";
        return false;
      }
      if (!ReadFormat(data + body, length, format, error)) return false;
      haveFormat = true;
    } else if (std::memcmp(header, "data", 4) == 0 && !samples) {
      samples = data + body;
      sampleBytes = length < there ? length : there;
    }
    // Odd chunks are padded by one byte: a body at 20 with length 5 puts the next header at 26.
    at = body + length + (length & 1);
  }
  if (!haveFormat) {
    error = "there is no format chunk";
    return false;
  }
  if (!CheckFormat(format, error)) return false;
  if (!samples) {
    error = "there is no data chunk";
    return false;
  }
  // A partial last frame is dropped: 10 bytes in blocks of 4 give 2 frames.
  const int64_t frames = static_cast<int64_t>(sampleBytes / format.blockAlign);
  if (frames == 0) {
    error = "there are no samples";
    return false;
  }
  const int channels = format.channels < 2 ? 1 : 2;
  // Decoded as floats an 8-bit file grows fourfold: at most 256 MiB of samples.
  constexpr int64_t kMaxDecodedSamples = int64_t{1} << 26;
  // The limit is 67,108,864 output samples, so 33,554,432 stereo frames. It is tested before the
  // resize so that an oversized file allocates nothing.
  if (frames * channels > kMaxDecodedSamples) {
    error = "it holds too many samples to decode";
    return false;
  }
  const int bytes = format.bits / 8;
  out.channels = channels;
  out.rate = static_cast<int>(format.rate);
  out.frames = frames;
  out.samples.resize(static_cast<size_t>(frames) * channels);
  float* to = out.samples.data();
  const uint8_t* from = samples;
  // The step is the whole source frame, which skips the dropped channels: with six 16-bit channels
  // it moves 12 bytes and reads the first 4.
  for (int64_t i = 0; i < frames; ++i, from += format.blockAlign) {
    for (int c = 0; c < channels; ++c) *to++ = Sample(from + c * bytes, format);
  }
  return true;
}
