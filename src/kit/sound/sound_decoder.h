// Inside the kit: decoders of compressed sounds held in memory (Ogg Vorbis, Opus).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class SoundDecoder {
 public:
  virtual ~SoundDecoder() = default;
  // Moves to a frame; false when it cannot.
  virtual bool Seek(int64_t frame) = 0;
  // Reads up to `frames` interleaved frames of `channels` channels, sanitised (SanitizeSample);
  // 0 at the end, -1 on damage that ends the sound.
  virtual int64_t Read(float* out, int64_t frames) = 0;

  int channels = 0;  // 1 or 2
  int rate = 0;
  // As the file states it; the data may end sooner.
  int64_t totalFrames = 0;
};

enum class CompressedKind { kNone, kVorbis, kOpus };
// Tells an Ogg Vorbis or Opus file by its first packet.
CompressedKind RecogniseCompressed(const uint8_t* data, size_t size);

// Both take the whole file and keep it; null with the reason in `error`.
std::unique_ptr<SoundDecoder> OpenVorbisDecoder(std::vector<uint8_t> bytes, std::string& error);
std::unique_ptr<SoundDecoder> OpenOpusDecoder(std::vector<uint8_t> bytes, std::string& error);

// Checks what every decoder must state; false with the reason in `error`.
bool CheckDecoder(const SoundDecoder& decoder, std::string& error);
