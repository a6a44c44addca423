// The volume of each sound kind: the master volume times the kind's pair of user options, the
// fade level, the gain, and the ducking while voice channel 0 speaks or a system screen is open.
#include "base/float_to_int.h"
#include "io/sound.h"
#include "io/sound_channels.h"
#include "io/sound_host.h"
#include "kit/sound.h"
#include "settings/global_config.h"

namespace {

// A divisor, not a factor: a volume of 90 drops to 60 while ducked.
constexpr float kDucking = 1.5f;

// Before the options exist the sounds follow the built-in defaults.
const UserOptions& Options() {
  // Static, so the reference handed back stays valid after the return.
  static const UserOptions defaults;
  return g_globalConfig ? *g_globalConfig : defaults;
}

int32_t MasterLevel() {
  const UserOptions& options = Options();
  return options.masterMute ? 0 : options.masterVolume;
}

// M / 100 x V, truncated; 0 when the pair is muted.
int32_t PairLevel(int32_t volume, bool mute) {
  // With a master of 50 and a volume of 75 the product is 37.5 and the level 37. The cut to a
  // whole number comes before fade, gain and ducking, which callers apply to the result as floats.
  return TruncateToInt(static_cast<float>(MasterLevel()) / 100.0f * static_cast<float>(volume) *
                       (mute ? 0.0f : 1.0f));
}

bool BoostedVoiceSpeaks() {
  return Options().enableVoiceBoost && VoiceZeroSpeaks();
}

bool SystemScreenOpen() {
  return g_soundHost.systemScreenOpen && *g_soundHost.systemScreenOpen != 0;
}

float BackgroundSeVolume(int32_t level, float factor) {
  // The two reasons do not add up: with both true the volume is still divided once.
  const float d = BoostedVoiceSpeaks() || SystemScreenOpen() ? kDucking : 1.0f;
  return static_cast<float>(level) * factor / d;
}

}  // namespace

void CSound::Update() {
  // This kind has no option pair, so the master level is scaled by the fade alone.
  PushVolume(static_cast<float>(MasterLevel()) * factor);
  CountDownCooldown();
}

void CSE::Update() {
  const UserOptions& options = Options();
  const int32_t level = PairLevel(options.soundEffectVolume, options.soundEffectMute);
  PushVolume(static_cast<float>(level) * factor * gain);
  // Of the Update methods here, only this one and that of CHSE run the repeat step.
  CSound::UpdateRepeat();
  CountDownCooldown();
}

void CHSE::Update() {
  const UserOptions& options = Options();
  const int32_t level = PairLevel(options.eroSoundEffectVolume, options.eroSoundEffectMute);
  PushVolume(static_cast<float>(level) * factor * gain);
  CSound::UpdateRepeat();
  CountDownCooldown();
}

void CSystemSound::Update() {
  const UserOptions& options = Options();
  // Neither factor nor gain enters here, so a fade level set on a system sound does not change its
  // volume.
  PushVolume(static_cast<float>(PairLevel(options.systemSoundVolume, options.systemSoundMute)));
  CountDownCooldown();
}

void CBGMObject::Update() {
  const UserOptions& options = Options();
  const int32_t level = PairLevel(options.bgmVolume, options.bgmMute);
  // Music ducks for the boosted voice alone; an open system screen leaves it at full level, unlike
  // the background sounds.
  const float d = BoostedVoiceSpeaks() ? kDucking : 1.0f;
  PushVolume(static_cast<float>(level) * factor / d);
  CountDownCooldown();
}

void CBackgroundSEObject::Update() {
  const UserOptions& options = Options();
  PushVolume(
      BackgroundSeVolume(PairLevel(options.soundEffectVolume, options.soundEffectMute), factor));
  CountDownCooldown();
}

void CBackgroundHSEObject::Update() {
  const UserOptions& options = Options();
  PushVolume(BackgroundSeVolume(PairLevel(options.eroSoundEffectVolume, options.eroSoundEffectMute),
                                factor));
  CountDownCooldown();
}

void CVoiceObject::Update() {
  const UserOptions& options = Options();
  PushVolume(static_cast<float>(PairLevel(options.voiceVolume, options.voiceMute)) * factor);
  CountDownCooldown();
}

void CBackgroundVoiceObject::Update() {
  const UserOptions& options = Options();
  const float full =
      static_cast<float>(PairLevel(options.backgroundVoiceVolume, options.backgroundVoiceMute)) *
      factor;
  float v = full;
  // This ducking does not depend on enableVoiceBoost. A true answer also proves voice0 is not
  // null, which the dereference below relies on.
  if (VoiceZeroSpeaks()) {
    // Both letters are channel 0's, whichever channel this background voice belongs to.
    const CVoice& channel = *g_soundHost.voice0;
    // With full at 60, equal letters give 0 and different ones 40.
    v = channel.letter == channel.backgroundLetter ? 0.0f : full / kDucking;
  }
  PushVolume(v);
  CountDownCooldown();
}

bool VoiceZeroSpeaks() {
  const CVoice* channel = g_soundHost.voice0;
  if (!channel) return false;
  const CVoiceObject& voice = channel->voice;
  // A voice faded to 0 counts as silent even if the kit still plays it. The order of the tests
  // keeps a handle of -1 from reaching the kit.
  return voice.factor != 0.0f && voice.handle != -1 && CheckSoundMem(voice.handle) == 1;
}
