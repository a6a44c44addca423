#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

#include "kit/sound.h"
#include "kit/sound/sound_output.h"
#include "sound_encoders.h"
#include "sound_fixture.h"
#include "support/scoped_env.h"

namespace {

class SoundDevice : public SoundFixture {
 protected:
  void SetUp() override {
    SoundFixture::SetUp();
    KitTestSetManualMixer(false);
  }
  void TearDown() override {
    KitSoundEndOutput();
    SoundFixture::TearDown();
  }
  // Waits in real time, at most two seconds, for the sound to end.
  static bool EndsWithinTwoSeconds(int sound) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (std::chrono::steady_clock::now() < until) {
      if (CheckSoundMem(sound) == 0) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
  }
};

// SDL's dummy driver pulls from its own thread in real time, as a sound card does, while the
// main thread plays, changes and deletes sounds, streamed ones among them.
TEST_F(SoundDevice, TheDevicesThreadPullsTheMixerWhileTheMainThreadPlays) {
  ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
  KitSoundStartOutput(false);
  ASSERT_TRUE(SoundOutputHasDevice());
  const int wav = LoadWav({1, 16, 2, 44100}, Sine(44100, 440, 0.2, 0.5, 2));
  SetCreateSoundDataType(DX_SOUNDDATATYPE_MEMPRESS);
  const int ogg = Load("s.ogg", EncodeVorbis(Sine(44100, 440, 0.3, 0.5, 2), 2, 44100));
  const int opus = Load("s.opus", EncodeOpus(Sine(48000, 440, 0.3, 0.5, 2), 2));
  for (int sound : {wav, ogg, opus}) {
    ASSERT_NE(sound, -1);
    PlaySoundMem(sound, DX_PLAYTYPE_BACK);
    ChangeVolumeSoundMem(100, sound);
  }
  for (int sound : {wav, ogg, opus}) EXPECT_TRUE(EndsWithinTwoSeconds(sound));
  PlaySoundMem(ogg, DX_PLAYTYPE_LOOP);
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_EQ(CheckSoundMem(ogg), 1);
  DeleteSoundMem(ogg);
  PlaySoundMem(wav, DX_PLAYTYPE_LOOP);
  InitSoundMem();
}

}  // namespace
