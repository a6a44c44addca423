#include <gtest/gtest.h>

#include <vector>

#include "kit/sound.h"
#include "kit/sound/sound_output.h"
#include "sound_encoders.h"
#include "sound_fixture.h"
#include "support/scoped_env.h"
#include "support/wait_for_sign.h"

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
  // Each ends, in real time, once the device has pulled it through.
  for (int sound : {wav, ogg, opus}) {
    EXPECT_TRUE(WaitForSign([&] { return CheckSoundMem(sound) == 0; }));
  }
  // Deleted while the device pulls it.
  PlaySoundMem(ogg, DX_PLAYTYPE_LOOP);
  EXPECT_TRUE(WaitForSign([&] { return GetSoundCurrentTime(ogg) > 0; }));
  EXPECT_EQ(CheckSoundMem(ogg), 1);
  DeleteSoundMem(ogg);
  PlaySoundMem(wav, DX_PLAYTYPE_LOOP);
  InitSoundMem();
}

}  // namespace
