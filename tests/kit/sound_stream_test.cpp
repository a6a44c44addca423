#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <string>
#include <vector>

#include "kit/sound.h"
#include "kit/testing.h"
#include "sound_encoders.h"
#include "sound_fixture.h"

namespace {

using SoundStream = SoundFixture;

// Left a sine of `hz`, right one of 1.5 x `hz`.
std::vector<float> TwoSines(int rate, double hz, double seconds, double amplitude) {
  std::vector<float> out;
  const int64_t frames = std::llround(rate * seconds);
  for (int64_t i = 0; i < frames; ++i) {
    out.push_back(float(amplitude * std::sin(2 * M_PI * hz * i / rate)));
    out.push_back(float(amplitude * std::sin(2 * M_PI * 1.5 * hz * i / rate)));
  }
  return out;
}

struct Codec {
  const char* name;
  int rate, channels;
  std::string (*encode)(const std::vector<float>&, int channels, int rate);
  float tolerance;  // between a stream and the same file decoded at load
};

std::string Vorbis(const std::vector<float>& s, int channels, int rate) {
  return EncodeVorbis(s, channels, rate);
}
std::string Opus(const std::vector<float>& s, int channels, int) {
  return EncodeOpus(s, channels);
}

std::vector<float> Mono(const std::vector<float>& stereo) {
  return Side(stereo, 0);
}

// Loaded once decoded at load and once streamed, the file sounds the same, played once and
// looped, with areas inside and past the decoded head and a loop start alone.
TEST_F(SoundStream, StreamPlaysAndLoopsLikeTheSoundDecodedAtLoad) {
  // A seek in an Opus stream starts its decoder afresh, which differs from decoding straight
  // through for a few milliseconds (a gap or a wrong loop would differ by the full swing, 1).
  // Vorbis seeks exactly, so its stream must match to the sample.
  const Codec codecs[] = {{"vorbis 44100 stereo", 44100, 2, Vorbis, 1e-6f},
                          {"vorbis 22050 mono", 22050, 1, Vorbis, 1e-6f},
                          {"opus stereo", 48000, 2, Opus, 0.15f}};
  struct Loop {
    bool loop;
    int64_t start, end;  // end 0: the loop start alone
  } loops[] = {{false, 0, 0}, {true, 1000, 3000}, {true, 20000, 31000}, {true, 25000, 0}};
  for (const Codec& codec : codecs) {
    SCOPED_TRACE(codec.name);
    std::vector<float> samples = TwoSines(codec.rate, 440, 1.5, 0.5);
    if (codec.channels == 1) samples = Mono(samples);
    const std::string file = codec.encode(samples, codec.channels, codec.rate);
    ASSERT_FALSE(file.empty());
    SetCreateSoundDataType(DX_SOUNDDATATYPE_MEMNOPRESS);
    const int whole = Load("whole.ogg", file);
    SetCreateSoundDataType(DX_SOUNDDATATYPE_MEMPRESS);
    const int streamed = Load("streamed.ogg", file);
    ASSERT_NE(whole, -1);
    ASSERT_NE(streamed, -1);
    EXPECT_EQ(GetSoundTotalTime(streamed), 1500);
    EXPECT_EQ(GetSoundTotalTime(whole), 1500);
    for (const Loop& l : loops) {
      SCOPED_TRACE(std::to_string(l.start) + ".." + std::to_string(l.end));
      std::vector<float> out[2];
      for (int i = 0; i < 2; ++i) {
        const int sound = i == 0 ? whole : streamed;
        if (l.end) {
          ASSERT_EQ(SetLoopAreaSamplePosSoundMem(l.start, l.end, sound), 0);
        } else if (l.loop) {
          ASSERT_EQ(SetLoopSamplePosSoundMem(l.start, sound), 0);
        }
        PlaySoundMem(sound, l.loop ? DX_PLAYTYPE_LOOP : DX_PLAYTYPE_BACK);
        for (int piece : {700, 48000, 30000, 77, 40000}) {
          const std::vector<float> part = KitTestMixSamples(piece);
          out[i].insert(out[i].end(), part.begin(), part.end());
        }
        EXPECT_EQ(CheckSoundMem(sound), l.loop ? 1 : 0);
        StopSoundMem(sound);
        KitTestMixSamples(96);
      }
      ASSERT_EQ(out[0].size(), out[1].size());
      float worst = 0;
      for (size_t k = 0; k < out[0].size(); ++k)
        worst = std::max(worst, std::fabs(out[0][k] - out[1][k]));
      EXPECT_LE(worst, codec.tolerance);
      // The sine itself came through (not silence).
      EXPECT_NEAR(Rms(Side(out[1], 0), 0, 48000), 0.5 / std::sqrt(2.0), 0.02);
    }
  }
}

// A five-minute Ogg loads having decoded only its head, then decodes ahead as it plays, without
// a gap: the output follows the sine it was made of.
TEST_F(SoundStream, FiveMinuteOggLoadsWithOnlyItsHeadDecodedAndPlaysWithoutAGap) {
  const int rate = 8000;
  const std::string file = EncodeVorbis(Sine(rate, 440, 300, 0.5), 1, rate, 0.0f);
  SetCreateSoundDataType(DX_SOUNDDATATYPE_MEMPRESS);
  const int sound = Load("long.ogg", file);
  ASSERT_NE(sound, -1);
  EXPECT_EQ(GetSoundTotalTime(sound), 300000);
  const int64_t head = KitTestSoundDecodedFrames(sound);
  EXPECT_GT(head, 0);
  EXPECT_LE(head, 4096);
  // Looping over a stretch past the head too long to keep in memory, so the stream seeks on
  // every pass.
  SetLoopAreaSamplePosSoundMem(10000, 28000, sound);
  PlaySoundMem(sound, DX_PLAYTYPE_LOOP);
  std::vector<float> out;
  for (int i = 0; i < 40; ++i) {
    const std::vector<float> part = KitTestMixSamples(4800);
    out.insert(out.end(), part.begin(), part.end());
  }
  // What the decoder did stays a bounded way ahead of what was played (4 s here).
  EXPECT_LE(KitTestSoundDecodedFrames(sound), 4 * rate + 2 * 8 * 2048 + 4096);
  auto at = [](int64_t i) { return i < 28000 ? i : 10000 + (i - 28000) % 18000; };
  auto sine = [&](int64_t i) { return 0.5 * std::sin(2 * M_PI * 440 * double(at(i)) / rate); };
  int off = 0;
  for (size_t j = 0; j < out.size() / 2; ++j) {
    const double k = j * rate / 48000.0;
    const int64_t i = int64_t(k);
    const double expected = sine(i) + (sine(i + 1) - sine(i)) * (k - double(i));
    if (std::fabs(out[2 * j] - expected) > 0.08) ++off;
  }
  EXPECT_EQ(off, 0);
}

TEST_F(SoundStream, DamagedCompressedFilesAreRefusedOrEndWithoutHarm) {
  const std::vector<float> sine = TwoSines(48000, 440, 0.5, 0.5);
  const std::string files[] = {EncodeVorbis(sine, 2, 48000), EncodeOpus(sine, 2)};
  for (const std::string& file : files) {
    const std::pair<const char*, std::string> cases[] = {
        {"headers cut", file.substr(0, 60)},
        {"first page only", file.substr(0, 28 + 30)},
        {"cut in the middle", file.substr(0, file.size() * 2 / 3)},
        {"bytes flipped in the middle",
         [&] {
           std::string s = file;
           for (size_t i = s.size() / 2; i < s.size() / 2 + 64; ++i) s[i] = char(s[i] ^ 0x5A);
           return s;
         }()},
        {"pages past the middle zeroed",
         file.substr(0, file.size() / 2) + std::string(file.size() - file.size() / 2, '\0')},
    };
    for (const auto& [name, bytes] : cases) {
      for (int type : {DX_SOUNDDATATYPE_MEMNOPRESS, DX_SOUNDDATATYPE_MEMPRESS}) {
        SCOPED_TRACE(std::string(name) + (type ? ", streamed" : ", decoded at load"));
        Logged().clear();
        SetCreateSoundDataType(type);
        const int sound = Load("damaged.ogg", bytes);
        if (sound == -1) {
          EXPECT_EQ(Logged().size(), 1u);
          continue;
        }
        PlaySoundMem(sound, DX_PLAYTYPE_BACK);
        KitTestMixSamples(48000 / 2 + 4800);
        EXPECT_EQ(CheckSoundMem(sound), 0);
        DeleteSoundMem(sound);
      }
    }
  }
}

// A short loop area of a stream is decoded once and repeated from memory: the output matches
// the same file decoded at load and looped, the loop returns to its exact start frame on every
// pass (at 48 000 Hz the output repeats with the area's length to the bit), and nothing more is
// decoded while it loops. A long area still streams, decoding again at every pass.
TEST_F(SoundStream, AStreamLoopsAShortAreaFromMemoryAndALongOneByDecodingAgain) {
  const Codec codecs[] = {{"vorbis 44100 stereo", 44100, 2, Vorbis, 1e-6f},
                          {"vorbis 48000 mono", 48000, 1, Vorbis, 1e-6f},
                          {"opus stereo", 48000, 2, Opus, 0.15f}};
  for (const Codec& codec : codecs) {
    SCOPED_TRACE(codec.name);
    // High enough that playing one sample late or early is far outside the tolerance.
    std::vector<float> samples = TwoSines(codec.rate, 5000, 0.5, 0.5);
    if (codec.channels == 1) samples = Mono(samples);
    const std::string file = codec.encode(samples, codec.channels, codec.rate);
    ASSERT_FALSE(file.empty());
    const int64_t total = std::llround(codec.rate * 0.5);
    SetCreateSoundDataType(DX_SOUNDDATATYPE_MEMNOPRESS);
    const int whole = Load("whole.ogg", file);
    ASSERT_NE(whole, -1);
    struct Area {
      const char* name;
      int64_t start, end;
      bool inMemory;
    } areas[] = {{"one sample", 15000, 15001, true},
                 {"500 samples", 15000, 15500, true},
                 {"1023 samples", 12000, 13023, true},
                 {"across the end of the decoded head", 4000, 4500, true},
                 {"ending at the last sample", total - 300, total, true},
                 {"long", 3000, 21000, false}};
    for (const Area& area : areas) {
      SCOPED_TRACE(area.name);
      SetCreateSoundDataType(DX_SOUNDDATATYPE_MEMPRESS);
      const int streamed = Load("streamed.ogg", file);
      ASSERT_NE(streamed, -1);
      Logged().clear();
      std::vector<float> out[2];
      for (int i = 0; i < 2; ++i) {
        const int sound = i == 0 ? whole : streamed;
        ASSERT_EQ(SetLoopAreaSamplePosSoundMem(area.start, area.end, sound), 0);
        PlaySoundMem(sound, DX_PLAYTYPE_LOOP);
        for (int piece : {700, 30000, 77, 26823}) {
          const std::vector<float> part = KitTestMixSamples(piece);
          out[i].insert(out[i].end(), part.begin(), part.end());
        }
        EXPECT_EQ(CheckSoundMem(sound), 1);
        StopSoundMem(sound);
        KitTestMixSamples(96);
      }
      EXPECT_TRUE(Logged().empty());
      ASSERT_EQ(out[0].size(), out[1].size());
      float worst = 0;
      for (size_t k = 0; k < out[0].size(); ++k)
        worst = std::max(worst, std::fabs(out[0][k] - out[1][k]));
      // A short area is decoded straight on from the head, without a seek, so even Opus matches.
      EXPECT_LE(worst, area.inMemory ? 1e-6f : codec.tolerance);
      if (codec.rate == 48000) {
        // Output frame j plays sample j until the loop, then the area over and over.
        const size_t length = size_t(area.end - area.start), frames = out[1].size() / 2;
        size_t off = 0;
        for (size_t j = size_t(area.start); j + length < frames; ++j) {
          off += out[1][2 * j] != out[1][2 * (j + length)];
          off += out[1][2 * j + 1] != out[1][2 * (j + length) + 1];
        }
        EXPECT_EQ(off, 0u);
      }
      if (area.inMemory) {
        EXPECT_LE(KitTestSoundDecodedFrames(streamed), area.end);
      } else {
        EXPECT_GT(KitTestSoundDecodedFrames(streamed), area.end);
      }
      DeleteSoundMem(streamed);
    }
    DeleteSoundMem(whole);
  }
}

}  // namespace
