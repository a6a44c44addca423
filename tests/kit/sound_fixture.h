// Sound test helpers: WAV files made in the test, measures of mixed output, and a fixture that
// mixes by hand and captures the kit's log.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "kit/sound.h"
#include "kit/system.h"
#include "kit/testing.h"
#include "kit_fixture.h"
#include "support/temp_folder.h"

struct WavFormat {
  int tag = 1;  // 1 PCM, 3 float
  int bits = 16;
  int channels = 1;
  int rate = 48000;
  bool extensible = false;
};

inline void PutLe(std::string& out, uint64_t value, int bytes) {
  // Writes the low byte first and drops whatever doesn't fit. A negative sample cast to unsigned
  // keeps its two's complement form, so -2 in two bytes becomes FE FF.
  for (int i = 0; i < bytes; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

// A WAV file of interleaved samples in -1..1.
inline std::string MakeWav(const WavFormat& format, const std::vector<float>& samples) {
  std::string data;
  const int bytes = format.bits / 8;
  for (float x : samples) {
    // Float samples take four bytes whatever `bits` says, but the header is built from `bits`, so
    // tag 3 needs it set to 32.
    if (format.tag == 3) {
      uint32_t bits;
      std::memcpy(&bits, &x, 4);
      PutLe(data, bits, 4);
      continue;
    }
    const double scale = std::ldexp(1.0, format.bits - 1);
    // Full scale is uneven: at 16 bits -1 maps to -32768, but +1 would give 32768 and is clamped
    // to 32767.
    const int64_t v = std::clamp<int64_t>(std::llround(x * scale), -scale, scale - 1);
    // 8-bit WAV samples are unsigned with silence at 128, unlike the wider formats.
    PutLe(data, format.bits == 8 ? static_cast<uint64_t>(v + 128) : static_cast<uint64_t>(v),
          bytes);
  }
  std::string fmt;
  PutLe(fmt, format.extensible ? 0xFFFE : format.tag, 2);
  PutLe(fmt, format.channels, 2);
  PutLe(fmt, format.rate, 4);
  PutLe(fmt, static_cast<uint64_t>(format.rate) * format.channels * bytes, 4);
  PutLe(fmt, format.channels * bytes, 2);
  PutLe(fmt, format.bits, 2);
  if (format.extensible) {
    // The extension holds 2 + 4 + 2 + 14 = 22 bytes, with the real format tag opening the
    // sub-format identifier.
    PutLe(fmt, 22, 2);
    PutLe(fmt, format.bits, 2);
    PutLe(fmt, 0, 4);
    PutLe(fmt, format.tag, 2);
    // The length is explicit because the bytes contain zeros, at which a plain C string would end.
    fmt += std::string("\x00\x00\x00\x00\x10\x00\x80\x00\x00\xAA\x00\x38\x9B\x71", 14);
  }
  std::string file = "RIFF";
  // The RIFF size counts what follows it: "WAVE", two chunk headers of 8 bytes and their contents.
  // A 16-byte fmt chunk gives 36 plus the data.
  PutLe(file, 4 + 8 + fmt.size() + 8 + data.size(), 4);
  file += "WAVE";
  file += "fmt ";
  PutLe(file, fmt.size(), 4);
  file += fmt;
  file += "data";
  PutLe(file, data.size(), 4);
  file += data;
  return file;
}

// `seconds` of a sine of `hz` at `amplitude`, on `channels` equal channels.
inline std::vector<float> Sine(int rate, double hz, double seconds, double amplitude,
                               int channels = 1) {
  const int64_t frames = std::llround(rate * seconds);
  std::vector<float> out;
  out.reserve(frames * channels);
  for (int64_t i = 0; i < frames; ++i) {
    const float v = static_cast<float>(amplitude * std::sin(2 * M_PI * hz * i / rate));
    for (int c = 0; c < channels; ++c) out.push_back(v);
  }
  return out;
}

// One channel (0 left, 1 right) of interleaved stereo.
inline std::vector<float> Side(const std::vector<float>& stereo, int channel) {
  std::vector<float> out;
  for (size_t i = channel; i < stereo.size(); i += 2) out.push_back(stereo[i]);
  return out;
}

inline int ZeroCrossings(const std::vector<float>& v) {
  int n = 0;
  // Zero counts as positive, so a sample exactly on the axis can't be counted twice. A sine gives
  // about two crossings per cycle.
  for (size_t i = 1; i < v.size(); ++i) n += (v[i - 1] < 0) != (v[i] < 0);
  return n;
}

// The range is half open. It must lie within the vector and not be empty, as the sum is divided by
// its length.
inline double Rms(const std::vector<float>& v, size_t from, size_t to) {
  double sum = 0;
  for (size_t i = from; i < to; ++i) sum += double(v[i]) * v[i];
  return std::sqrt(sum / double(to - from));
}

// Index one past the last sample whose magnitude exceeds `floor`.
inline size_t SoundingLength(const std::vector<float>& v, float floor = 1e-6f) {
  // Silent gaps between sounds don't end the count, and a wholly silent vector gives 0.
  size_t end = 0;
  for (size_t i = 0; i < v.size(); ++i) {
    if (std::fabs(v[i]) > floor) end = i + 1;
  }
  return end;
}

class SoundFixture : public KitFixture {
 protected:
  void SetUp() override {
    KitFixture::SetUp();
    KitTestSetManualMixer(true);
    SetCreateSoundDataType(DX_SOUNDDATATYPE_MEMNOPRESS);
    KitTestResetCallLog();
    // The list outlives each test, so it is emptied once the base set-up is done and before the
    // sink can add to it.
    Logged().clear();
    SetKitLogSink([](KitLogLevel, const char* message) { Logged().push_back(message); });
  }
  void TearDown() override {
    SetKitLogSink(nullptr);
    KitFixture::TearDown();
  }
  // Static so that the sink, a lambda without captures, can reach it.
  static std::vector<std::string>& Logged() {
    static std::vector<std::string> lines;
    return lines;
  }

  // Writes a file and loads it as a sound.
  int Load(const std::string& name, const std::string& bytes) {
    return LoadSoundMem(folder_.Write(name, bytes).c_str());
  }
  int LoadWav(const WavFormat& format, const std::vector<float>& samples) {
    // The counter gives each file in a test its own name, so a later sound doesn't overwrite an
    // earlier one's file.
    return Load("sound" + std::to_string(++files_) + ".wav", MakeWav(format, samples));
  }

  TempFolder folder_{"sound"};
  int files_ = 0;
};
