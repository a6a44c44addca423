/*
 * Builds small WAV files from computed samples, loads them through the sound functions and
 * compares what the mixer gives out with values worked out on paper. The usual path is load, set
 * volume or loop points, play, pull frames with KitTestMixSamples, then ask for state. Mixed
 * output is interleaved stereo at 48 000 frames a second, so frame j has its left value at 2 * j
 * and its right at 2 * j + 1. Playback moves on only by the frames a test pulls, except in the one
 * test that hands the mixer to the kit clock. Logged() gathers error messages, so tests that count
 * them clear it first.
 */
#include "kit/sound.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "kit/testing.h"
#include "sound_fixture.h"

namespace {

using Sound = SoundFixture;

// A sound whose every frame is distinct: left i / n, right -i / n.
std::vector<float> Ramp(int frames) {
  std::vector<float> out;
  for (int i = 0; i < frames; ++i) {
    // The last frame is (frames - 1) / frames, so the ramp never reaches 1. With 2000 frames
    // neighbours differ by 0.0005, far more than the tolerances below, so a slip of one frame
    // shows.
    out.push_back(float(i) / frames);
    out.push_back(-float(i) / frames);
  }
  return out;
}

// The three rates all have to last one second of output, so a file that was not resampled to 48
// 000 Hz would fail on length and pitch.
TEST_F(Sound, ToneOfEitherRateComesOutOnceWithItsLengthPitchAndLevel) {
  struct Case {
    int rate, channels;
  } cases[] = {{44100, 1}, {48000, 2}, {22050, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rate);
    const int sound = LoadWav({1, 16, c.channels, c.rate}, Sine(c.rate, 440, 1.0, 0.5, c.channels));
    ASSERT_NE(sound, -1);
    EXPECT_EQ(GetSoundTotalTime(sound), 1000);
    ASSERT_EQ(PlaySoundMem(sound, DX_PLAYTYPE_BACK), 0);
    EXPECT_EQ(CheckSoundMem(sound), 1);
    // 36 000 of 48 000 output frames is 750 ms, so the sound is still playing. The next 24 000 run
    // 12 000 frames past its end, and that tail has to be silent for SoundingLength to come out
    // near 48 000.
    std::vector<float> out = KitTestMixSamples(36000);
    EXPECT_EQ(CheckSoundMem(sound), 1);
    EXPECT_NEAR(GetSoundCurrentTime(sound), 750, 1);
    const std::vector<float> rest = KitTestMixSamples(24000);
    EXPECT_EQ(CheckSoundMem(sound), 0);
    out.insert(out.end(), rest.begin(), rest.end());

    const std::vector<float> left = Side(out, 0), right = Side(out, 1);
    EXPECT_NEAR(double(SoundingLength(left)), 48000, 2);
    // 440 Hz over one second crosses zero 880 times.
    EXPECT_NEAR(ZeroCrossings(std::vector<float>(left.begin(), left.begin() + 48000)), 880, 2);
    EXPECT_NEAR(Rms(left, 0, 48000), 0.5 / std::sqrt(2.0), 0.002);
    // For the mono case this shows that one channel reaches both sides at full level: a sine of
    // amplitude 0.5 has an RMS of about 0.354.
    EXPECT_NEAR(Rms(right, 0, 48000), 0.5 / std::sqrt(2.0), 0.002);
    ASSERT_EQ(DeleteSoundMem(sound), 0);
  }
}

// The tolerance of an integer format is about one step of its resolution, such as 1 / 32768 for 16
// bits. Float files have to come back exactly, hence 0.
TEST_F(Sound, EveryWavSampleFormatDecodesToTheSameSignal) {
  struct Case {
    WavFormat format;
    float tolerance;
  } cases[] = {
      {{1, 8, 1}, 1.0f / 128},
      {{1, 16, 2}, 1.0f / 32768},
      {{1, 24, 1}, 1.0f / 8388608},
      {{1, 32, 2}, 1e-7f},
      {{3, 32, 1}, 0},
      {{1, 16, 2, 48000, true}, 1.0f / 32768},
      {{3, 32, 2, 48000, true}, 0},
  };
  // Holds -1, the lowest value of every integer format. In stereo its negation puts +1 on the
  // right, one step above the largest 16-bit value, 32767 / 32768, which the tolerance just
  // covers.
  const std::vector<float> mono = {0.0f, 0.5f, -0.5f, 0.25f, -1.0f, 0.99f, -0.125f, 0.75f};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.format.bits) + " bits, format " + std::to_string(c.format.tag) +
                 (c.format.extensible ? ", extensible" : ""));
    std::vector<float> samples;
    for (float x : mono) {
      samples.push_back(x);
      // The right side is the negated left, so swapped or duplicated channels cannot pass.
      if (c.format.channels == 2) samples.push_back(-x);
    }
    const int sound = LoadWav(c.format, samples);
    ASSERT_NE(sound, -1);
    PlaySoundMem(sound, DX_PLAYTYPE_BACK);
    // The files are at the mixer's own rate, so output frame i is source frame i with no
    // interpolation between them.
    const std::vector<float> out = KitTestMixSamples(int(mono.size()));
    for (size_t i = 0; i < mono.size(); ++i) {
      EXPECT_NEAR(out[2 * i], mono[i], c.tolerance) << i;
      EXPECT_NEAR(out[2 * i + 1], c.format.channels == 2 ? -mono[i] : mono[i], c.tolerance) << i;
    }
  }
}

TEST_F(Sound, DamagedWavIsRefusedWithALoggedError) {
  // 100 mono frames of 2 bytes behind a 44-byte header, 244 bytes in all. The offsets patched
  // below depend on this layout.
  const std::string good = MakeWav({1, 16, 1}, std::vector<float>(100, 0.1f));
  auto patched = [&](size_t at, std::string bytes) {
    std::string s = good;
    // Overwrites as many bytes as it puts in, so each field after the patch keeps its offset and
    // one case damages one thing.
    s.replace(at, bytes.size(), bytes);
    return s;
  };
  // WAV header numbers are little-endian, lowest byte first: 9 becomes the bytes 9, 0.
  auto le16 = [](int v) { return std::string{char(v & 0xFF), char(v >> 8)}; };
  auto le32 = [](uint32_t v) {
    return std::string{char(v & 0xFF), char(v >> 8 & 0xFF), char(v >> 16 & 0xFF), char(v >> 24)};
  };
  // fmt chunk: tag at 20, channels 22, rate 24, block align 32, bits 34; data size at 40.
  const std::pair<const char*, std::string> cases[] = {
      {"not RIFF", "RIFX" + good.substr(4)},        {"no chunks", good.substr(0, 12)},
      {"fmt too short", patched(16, le32(8))},      {"fmt past the end", patched(16, le32(4000))},
      {"compressed format", patched(20, le16(2))},  {"no channels", patched(22, le16(0))},
      {"nine channels", patched(22, le16(9))},      {"rate too low", patched(24, le32(999))},
      {"rate too high", patched(24, le32(384001))}, {"12 bits", patched(34, le16(12))},
      {"block size off", patched(32, le16(4))},     {"no data chunk", patched(36, "LIST")},
      {"no whole frame", good.substr(0, 45)},       {"empty file", ""},
  };
  for (const auto& [name, bytes] : cases) {
    SCOPED_TRACE(name);
    // Cleared for each case, so the count of 1 below means this file alone logged exactly one
    // error.
    Logged().clear();
    EXPECT_EQ(Load("bad.wav", bytes), -1);
    EXPECT_EQ(Logged().size(), 1u);
  }
  // A data chunk cut short by the end of the file keeps its whole frames.
  const int cut = Load("cut.wav", good.substr(0, good.size() - 101));
  ASSERT_NE(cut, -1);
  // Cutting 101 bytes leaves 143, of which 99 are samples: 49 whole frames and one odd byte that
  // is dropped. Integer division makes 49 * 1000 / 48000 equal to 1 ms.
  EXPECT_EQ(GetSoundTotalTime(cut), 49 * 1000 / 48000);
  EXPECT_EQ(LoadSoundMem((folder_ / "missing.wav").c_str()), -1);
}

// NaN or infinity in a float file would poison the whole mix and the conversion to 16 bits.
TEST_F(Sound, FloatSamplesThatAreNotNumbersOrHugeStayWithinTheOutputRange) {
  const float inf = std::numeric_limits<float>::infinity();
  const std::vector<float> wild = {std::nanf(""), inf, -inf, 1e30f, -1e30f, 0.25f};
  // At 44 100 Hz output frames fall between source frames, so the wild values also go through
  // interpolation, where inf minus inf would give a new NaN.
  const int sound = LoadWav({3, 32, 1, 44100}, wild);
  ASSERT_NE(sound, -1);
  // The file has only six frames, so looping brings the wild values round about fifteen times
  // within the 100 frames mixed.
  PlaySoundMem(sound, DX_PLAYTYPE_LOOP);
  const std::vector<float> out = KitTestMixSamples(100);
  // A NaN fails both comparisons, so this one range check catches it as well as values that are
  // too large.
  for (float x : out) ASSERT_TRUE(x >= -1.0f && x <= 1.0f) << x;
}

// Gain is the square root of volume / 255: volume 64 gives about 0.501, so 0.5 comes out near
// 0.2505. Volumes outside 0 to 255 act as the nearest end. A negative pan lowers the right side
// only, -51 to 1 - 51 / 255 = 0.8 of its level, and a positive pan lowers the left.
TEST_F(Sound, VolumeSetsPowerAndPanLowersOneSide) {
  struct Case {
    int volume, pan;
    float left, right;
  } cases[] = {
      {255, 0, 0.5f, 0.5f},
      {64, 0, 0.5f * std::sqrt(64 / 255.0f), 0.5f * std::sqrt(64 / 255.0f)},
      {0, 0, 0, 0},
      {300, 0, 0.5f, 0.5f},
      {-5, 0, 0, 0},
      {255, -255, 0.5f, 0},
      {255, 255, 0, 0.5f},
      {255, -51, 0.5f, 0.5f * (1 - 51 / 255.0f)},
      {128, 102, 0.5f * std::sqrt(128 / 255.0f) * (1 - 102 / 255.0f),
       0.5f * std::sqrt(128 / 255.0f)},
  };
  const int sound = LoadWav({1, 16, 1}, std::vector<float>(48000, 0.5f));
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.volume) + " " + std::to_string(c.pan));
    ChangeVolumeSoundMem(c.volume, sound);
    ChangePanSoundMem(c.pan, sound);
    // Starting anew has to apply the volume and pan just set from the very first frame. Were the
    // change to glide here, out[0] would still carry the gain of the previous case.
    PlaySoundMem(sound, DX_PLAYTYPE_LOOP);
    const std::vector<float> out = KitTestMixSamples(2);
    EXPECT_NEAR(out[0], c.left, 1e-6);
    EXPECT_NEAR(out[1], c.right, 1e-6);
  }
  // A change while playing moves over 96 frames, halfway after 48.
  ChangeVolumeSoundMem(255, sound);
  ChangePanSoundMem(0, sound);
  PlaySoundMem(sound, DX_PLAYTYPE_LOOP);
  // The sound has to be playing before the volume changes, since a glide is what is tested now.
  KitTestMixSamples(10);
  ChangeVolumeSoundMem(0, sound);
  const std::vector<float> out = KitTestMixSamples(100);
  // Frame n of the glide is 0.5 * (96 - n) / 96: the old level at 0, 0.25 at 48, about 0.0052 at
  // 95 and exactly 0 from 96 on.
  EXPECT_NEAR(out[0], 0.5f, 1e-6);
  EXPECT_NEAR(out[2 * 48], 0.25f, 1e-6);
  EXPECT_NEAR(out[2 * 95], 0.5f / 96, 1e-6);
  EXPECT_EQ(out[2 * 96], 0.0f);
}

// The value the looped ramp of `frames` frames has at play position k (in source frames).
float LoopedRamp(double k, int frames, int64_t start, int64_t end) {
  auto at = [&](int64_t i) {
    // For the area 300 to 1234, 934 frames long, frame 1234 reads frame 300 and frame 1300 reads
    // 366. The end itself is never played.
    if (i >= end) i = start + (i - end) % (end - start);
    return float(i) / frames;
  };
  const int64_t i = int64_t(std::floor(k));
  const double f = k - double(i);
  // The neighbour i + 1 wraps too, so position 1233.5 lies halfway between frames 1233 and 300. A
  // loop without a click needs this at the seam.
  return float(at(i) + (at(i + 1) - at(i)) * f);
}

TEST_F(Sound, LoopAreaRepeatsToTheSample) {
  struct Case {
    int rate;
    int64_t start, end;  // end -1: the loop start alone
  } cases[] = {{48000, 300, 1234}, {44100, 300, 1234}, {48000, 1000, -1}, {44100, 7, -1}};
  const int frames = 2000;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.rate) + " " + std::to_string(c.start));
    // The previous case's sound is still looping, and the comparison below leaves no room for it
    // in the mix, so this call has to end it.
    InitSoundMem();
    const int sound = LoadWav({3, 32, 2, c.rate}, Ramp(frames));
    if (c.end < 0) {
      EXPECT_EQ(SetLoopSamplePosSoundMem(c.start, sound), 0);
    } else {
      EXPECT_EQ(SetLoopAreaSamplePosSoundMem(c.start, c.end, sound), 0);
    }
    const int64_t end = c.end < 0 ? frames : c.end;
    PlaySoundMem(sound, DX_PLAYTYPE_LOOP);
    // Mixed in uneven pieces, so that chunk edges fall anywhere.
    std::vector<float> out;
    for (int piece : {1, 333, 256, 4000, 7, 10000}) {
      const std::vector<float> part = KitTestMixSamples(piece);
      out.insert(out.end(), part.begin(), part.end());
    }
    // Source frames per output frame: 1 at 48 000 Hz and 0.91875 at 44 100 Hz.
    const double step = c.rate / 48000.0;
    int wrong = 0;
    for (size_t j = 0; j < out.size() / 2; ++j) {
      const float expected = LoopedRamp(j * step, frames, c.start, end);
      if (std::fabs(out[2 * j] - expected) > 2e-6f ||
          std::fabs(out[2 * j + 1] + expected) > 2e-6f) {
        // Reports the first four wrong frames at most, because one early slip would make thousands
        // of later frames wrong.
        if (++wrong < 5)
          ADD_FAILURE() << "frame " << j << ": " << out[2 * j] << " not " << expected;
      }
    }
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(CheckSoundMem(sound), 1);
    // The position is in the file: after the first pass it stays inside the area.
    const int64_t position = GetSoundCurrentTime(sound) * c.rate / 1000;
    // The time is in whole milliseconds, so converting it back may lose up to one millisecond of
    // frames (44 at 44 100 Hz) and one more by rounding.
    EXPECT_GE(position, c.start - 1 - c.rate / 1000);
    EXPECT_LE(position, end);
  }
}

TEST_F(Sound, LoopPointsThatLeaveNothingToLoopLoopTheWholeSound) {
  struct Case {
    const char* name;
    int64_t start, end;  // end -2: the loop start alone
  } cases[] = {
      {"end before start", 500, 400},     {"end at start", 500, 500},
      {"negative start", -1, 400},        {"end past the sound", 10, 2001},
      {"start past the sound", 2000, -2}, {"negative loop start", -5, -2},
  };
  const int frames = 2000;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    InitSoundMem();
    const int sound = LoadWav({3, 32, 2, 48000}, Ramp(frames));
    // Good points first, so that the refusal visibly replaces them.
    SetLoopAreaSamplePosSoundMem(100, 200, sound);
    Logged().clear();
    if (c.end == -2) {
      EXPECT_EQ(SetLoopSamplePosSoundMem(c.start, sound), -1);
    } else {
      EXPECT_EQ(SetLoopAreaSamplePosSoundMem(c.start, c.end, sound), -1);
    }
    // Refused points are an error in the caller's data and are logged once, unlike a bad handle,
    // which fails without a message.
    EXPECT_EQ(Logged().size(), 1u);
    PlaySoundMem(sound, DX_PLAYTYPE_LOOP);
    const std::vector<float> out = KitTestMixSamples(2 * frames + 10);
    // Frame 250 tells whether the earlier points are gone: with the area 100 to 200 still set it
    // would play frame 150. Frames 2000, 2001 and 4005 have to be frames 0, 1 and 5 of later
    // passes.
    for (int k : {0, 150, 250, 1999, 2000, 2001, 3999, 4005}) {
      EXPECT_FLOAT_EQ(out[2 * k], float(k % frames) / frames) << k;
    }
  }
}

TEST_F(Sound, StopOrDeleteReadsNotPlayingAtOnceAndFadesOutOverTwoMilliseconds) {
  for (bool deleting : {false, true}) {
    SCOPED_TRACE(deleting ? "delete" : "stop");
    const int sound = LoadWav({1, 16, 1}, std::vector<float>(48000, 0.5f));
    PlaySoundMem(sound, DX_PLAYTYPE_LOOP);
    KitTestMixSamples(100);
    if (deleting) {
      EXPECT_EQ(DeleteSoundMem(sound), 0);
      // The handle is dead at once, yet the mixer still needs the samples for the fade checked
      // below, so they have to outlive the handle.
      EXPECT_EQ(CheckSoundMem(sound), -1);
    } else {
      EXPECT_EQ(StopSoundMem(sound), 0);
      EXPECT_EQ(CheckSoundMem(sound), 0);
    }
    const std::vector<float> out = KitTestMixSamples(200);
    // 96 frames are 2 ms. The first is still at the full 0.5, frame 48 is at 0.25, and from frame
    // 96 on there is silence.
    for (int j = 0; j < 96; ++j) EXPECT_NEAR(out[2 * j], 0.5f * (96 - j) / 96, 1e-6) << j;
    for (int j = 96; j < 200; ++j) ASSERT_EQ(out[2 * j], 0.0f) << j;
  }
}

TEST_F(Sound, PlayedOnceItEndsWhenTheMixerPassesItsEndAndPlaysAgainFromTheTopOrWhereItStopped) {
  const int sound = LoadWav({1, 16, 1}, std::vector<float>(1000, 0.5f));
  EXPECT_EQ(CheckSoundMem(sound), 0);
  PlaySoundMem(sound, DX_PLAYTYPE_BACK);
  // Stops one frame short of the end: the sound still counts as playing until the mixer has taken
  // its thousandth frame.
  KitTestMixSamples(999);
  EXPECT_EQ(CheckSoundMem(sound), 1);
  const std::vector<float> last = KitTestMixSamples(1);
  EXPECT_EQ(last[0], 0.5f);
  EXPECT_EQ(CheckSoundMem(sound), 0);
  EXPECT_EQ(KitTestMixSamples(1)[0], 0.0f);
  // Again, from the top.
  PlaySoundMem(sound, DX_PLAYTYPE_BACK);
  EXPECT_EQ(CheckSoundMem(sound), 1);
  EXPECT_EQ(SoundingLength(Side(KitTestMixSamples(1100), 0)), 1000u);
  EXPECT_EQ(CheckSoundMem(sound), 0);

  // Stopped at a position, it goes on from there (its 2 ms fade counted in).
  const int ramp = LoadWav({3, 32, 2, 48000}, Ramp(48000));
  PlaySoundMem(ramp, DX_PLAYTYPE_BACK);
  KitTestMixSamples(24000);
  StopSoundMem(ramp);
  KitTestMixSamples(500);
  // Of the 500 frames only the 96 of the fade move the position: 24 000 + 96 = 24 096 frames,
  // which is 502 ms.
  EXPECT_EQ(GetSoundCurrentTime(ramp), 502);
  // A last argument of 0 goes on from the stored position, while the 1 used further down starts
  // again at frame 0, where the ramp is 0.
  PlaySoundMem(ramp, DX_PLAYTYPE_BACK, 0);
  EXPECT_EQ(GetSoundCurrentTime(ramp), 502);
  EXPECT_FLOAT_EQ(KitTestMixSamples(1)[0], float(24096) / 48000);
  PlaySoundMem(ramp, DX_PLAYTYPE_BACK, 1);
  EXPECT_EQ(KitTestMixSamples(1)[0], 0.0f);
}

TEST_F(Sound, WithoutADeviceTheMixerFollowsTheKitClock) {
  KitTestSetManualMixer(false);
  KitTestStartClock();
  // 22 050 frames at 44 100 Hz last 500 ms, so the clock steps to 499 and then 501 fall on either
  // side of the end.
  const int sound = LoadWav({1, 16, 1, 44100}, std::vector<float>(22050, 0.5f));
  PlaySoundMem(sound, DX_PLAYTYPE_BACK);
  KitTestAdvanceClock(499);
  EXPECT_EQ(CheckSoundMem(sound), 1);
  EXPECT_NEAR(GetSoundCurrentTime(sound), 499, 1);
  KitTestAdvanceClock(2);
  EXPECT_EQ(CheckSoundMem(sound), 0);
  // Manual mode is for tests only: without it nothing is handed out.
  EXPECT_TRUE(KitTestMixSamples(10).empty());
  KitTestStopClock();
}

TEST_F(Sound, CallsOnAnythingButASoundFailQuietly) {
  const int sound = LoadWav({1, 16, 1}, std::vector<float>(100, 0.5f));
  DeleteSoundMem(sound);
  // Covers the value a failed load returns, zero, a handle that was valid until it was deleted,
  // and a number this test was never given.
  for (int bad : {-1, 0, sound, 12345}) {
    EXPECT_EQ(PlaySoundMem(bad, DX_PLAYTYPE_BACK), -1);
    EXPECT_EQ(StopSoundMem(bad), -1);
    EXPECT_EQ(CheckSoundMem(bad), -1);
    EXPECT_EQ(ChangeVolumeSoundMem(100, bad), -1);
    EXPECT_EQ(ChangePanSoundMem(100, bad), -1);
    EXPECT_EQ(SetLoopAreaSamplePosSoundMem(0, 10, bad), -1);
    EXPECT_EQ(SetLoopSamplePosSoundMem(0, bad), -1);
    EXPECT_EQ(GetSoundTotalTime(bad), -1);
    EXPECT_EQ(GetSoundCurrentTime(bad), -1);
    EXPECT_EQ(DeleteSoundMem(bad), -1);
  }
  EXPECT_TRUE(Logged().empty());
  const int other = LoadWav({1, 16, 1}, std::vector<float>(100, 0.5f));
  EXPECT_EQ(PlaySoundMem(other, 2), -1);
  EXPECT_EQ(SetCreateSoundDataType(5), -1);
  // The refused value 5 must leave the earlier setting in place.
  EXPECT_EQ(GetCreateSoundDataType(), DX_SOUNDDATATYPE_MEMNOPRESS);
}

TEST_F(Sound, CallsAreCountedWithTheirArguments) {
  SetCreateSoundDataType(DX_SOUNDDATATYPE_MEMNOPRESS);
  const int sound = LoadWav({1, 16, 1}, std::vector<float>(100, 0.5f));
  SetLoopAreaSamplePosSoundMem(10, 90, sound);
  SetLoopSamplePosSoundMem(20, sound);
  ChangeVolumeSoundMem(77, sound);
  // Called twice on purpose: the count has to reach 2 while the recorded arguments are those of
  // the later call, 78 and not 77.
  ChangeVolumeSoundMem(78, sound);
  ChangePanSoundMem(-30, sound);
  PlaySoundMem(sound, DX_PLAYTYPE_LOOP, 1);
  CheckSoundMem(sound);
  StopSoundMem(sound);
  DeleteSoundMem(sound);
  // Arguments are kept as doubles in call order, with constants as their numbers: DX_PLAYTYPE_LOOP
  // appears as 3 and DX_SOUNDDATATYPE_MEMNOPRESS as 0.
  const std::pair<KitCall, std::vector<double>> expected[] = {
      {KitCall::SetCreateSoundDataType, {0}},
      {KitCall::LoadSoundMem, {3, -1}},
      {KitCall::SetLoopAreaSamplePosSoundMem, {10, 90, double(sound)}},
      {KitCall::SetLoopSamplePosSoundMem, {20, double(sound)}},
      {KitCall::ChangeVolumeSoundMem, {78, double(sound)}},
      {KitCall::ChangePanSoundMem, {-30, double(sound)}},
      {KitCall::PlaySoundMem, {double(sound), 3, 1}},
      {KitCall::CheckSoundMem, {double(sound)}},
      {KitCall::StopSoundMem, {double(sound)}},
      {KitCall::DeleteSoundMem, {double(sound)}},
  };
  for (const auto& [call, args] : expected) {
    EXPECT_EQ(KitTestCallCount(call), call == KitCall::ChangeVolumeSoundMem ? 2 : 1);
    EXPECT_EQ(KitTestLastArgs(call), args);
  }
}

}  // namespace
