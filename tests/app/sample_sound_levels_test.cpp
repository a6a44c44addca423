// The sample's dialog and system sounds heard through the kit's mixer at the options' default
// volumes, over the story's music, rain and voice: the moments where several of them start
// together must leave room below full scale.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "../../tools/story_sounds.h"
#include "../../tools/system_sounds.h"
#include "../../tools/title_sounds.h"
#include "base/float_to_int.h"
#include "kit/sound.h"
#include "kit/testing.h"
#include "settings/global_config.h"
#include "support/temp_folder.h"

namespace {

float Peak(const std::vector<float>& samples) {
  float peak = 0.0f;
  for (const float s : samples) peak = std::max(peak, std::fabs(s));
  return peak;
}

class SampleSoundLevels : public ::testing::Test {
 protected:
  void SetUp() override {
    InitSoundMem();
    KitTestSetManualMixer(true);
    std::string error;
    ASSERT_TRUE(title_sounds::WriteTitleSounds(data(), error)) << error;
    ASSERT_TRUE(system_sounds::WriteSystemSounds(data(), error)) << error;
    ASSERT_TRUE(story_sounds::WriteStorySounds(data(), error)) << error;
  }
  void TearDown() override {
    InitSoundMem();
    KitTestSetManualMixer(false);
  }

  std::filesystem::path data() const { return folder_.Path() / "data"; }

  // Starts the data folder's sound at an option's volume as the engine sets it (0..100 to
  // 0..255).
  int Start(const std::string& name, int32_t option) {
    const int sound = LoadSoundMem((data() / name).string().c_str());
    EXPECT_NE(sound, -1) << name;
    if (sound == -1) return -1;
    ChangeVolumeSoundMem(TruncateToInt(static_cast<float>(option) / 100.0f * 255.0f), sound);
    PlaySoundMem(sound, DX_PLAYTYPE_BACK);
    return sound;
  }

  // The loudest sample of the sounds started together, mixed to their end.
  float MixedPeak(const std::vector<std::pair<std::string, int32_t>>& sounds) {
    std::vector<int> handles;
    for (const auto& [name, option] : sounds) handles.push_back(Start(name, option));
    float peak = 0.0f;
    for (int block = 0; block < 100; ++block) {
      peak = std::max(peak, Peak(KitTestMixSamples(4800)));
      if (std::none_of(handles.begin(), handles.end(),
                       [](int h) { return h != -1 && CheckSoundMem(h) == 1; })) {
        break;
      }
    }
    for (const int h : handles) DeleteSoundMem(h);
    return peak;
  }

  TempFolder folder_{"sample_sound_levels"};
};

TEST_F(SampleSoundLevels, DialogAndScreenSoundsStayBelowFullScaleOverTheMusicRainAndVoice) {
  const UserOptions options;
  const int32_t system = options.systemSoundVolume;
  // The music, the rain and Mina's voice may stand anywhere when a dialog answers: their peaks,
  // at the default volumes, are the room they leave.
  const float bed = MixedPeak({{"title/theme.ogg", options.bgmVolume}}) +
                    MixedPeak({{"se/rain.ogg", options.soundEffectVolume}}) +
                    MixedPeak({{"voice/mina001.ogg", options.voiceVolume}});
  struct Case {
    const char* moment;
    std::vector<std::pair<std::string, int32_t>> sounds;
  };
  const Case cases[] = {
      // The yes of the backlog's jump: its button's click and the answer, and the backlog
      // closing with its own click.
      {"a backlog jump's yes",
       {{"title/click.ogg", system}, {"system/ok.ogg", system}, {"title/click.ogg", system}}},
      {"a quick load's yes", {{"title/click.ogg", system}, {"system/ok.ogg", system}}},
      {"a dialog's no", {{"title/click.ogg", system}, {"system/cancel.ogg", system}}},
      {"a screen opening", {{"title/click.ogg", system}, {"system/open.ogg", system}}},
      {"a screen closing", {{"title/click.ogg", system}, {"system/close.ogg", system}}},
      {"a pointer over a button", {{"title/over.ogg", system}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.moment);
    const float peak = MixedPeak(c.sounds);
    EXPECT_GT(peak, 0.03f) << "heard";
    EXPECT_LT(peak + bed, 0.9f) << "sounds " << peak << ", music, rain and voice " << bed;
  }
}

}  // namespace
