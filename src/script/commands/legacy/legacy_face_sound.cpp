// The single-word face and sound statements: the face beside the message window, a voice or a
// background voice on channel 0, a sound effect on one of the 16 channels and its volume, and
// the music. None of them waits.
#include <cstdint>
#include <string>

#include "base/float_to_int.h"
#include "base/log.h"
#include "io/sound.h"
#include "io/sound_channels.h"
#include "io/sound_host.h"
#include "kit/sound.h"
#include "script/commands/legacy/legacy_parts.h"
#include "script/commands/legacy_arguments.h"
#include "script/commands/sound/script_bgm.h"
#include "script/commands/sound/sound_arguments.h"
#include "script/interpreter/script_host.h"
#include "script/interpreter/script_thread.h"
#include "script/interpreter/script_token.h"

namespace {

constexpr int32_t kBgm = 4237;
constexpr int32_t kBgmOnce = 4238;
constexpr int32_t kVoice = 4243;
constexpr int32_t kBackgroundVoice = 4244;
constexpr int32_t kSe = 4246;
constexpr int32_t kSeVolume = 4247;
constexpr int32_t kFace = 4347;
constexpr int32_t kFaceLoad = 4348;

// Music stopped by an empty name fades out over two seconds.
constexpr float kBgmFadeOutFrames = 120.0f;
// The saved face name holds this many bytes.
constexpr size_t kMaxFaceName = 255;

// FACE name [, x, y [, scale x %, scale y %]]: the commas between the values are passed over.
void Face(CScriptThread& thread) {
  thread.NextToken();
  if (thread.token != kTokenString) {
    thread.Error("FACE命令にファイル名の指定がありません");
    return;
  }
  const std::string file = thread.tokenText;
  // A name longer than the saved one can hold could not be restored: the face stays as it is.
  const bool fits = file.size() <= kMaxFaceName;
  if (!fits) LogError("FACE: the face name is longer than %zu bytes; ignored", kMaxFaceName);
  thread.NextToken();
  CScriptHost::PicturePlacement place;
  if (thread.token == ',') {
    place.positioned = true;
    place.x = ReadLegacyFloat(thread);
    place.y = ReadLegacyFloat(thread);
    if (thread.token == ',') {
      place.scaled = true;
      place.scaleX = PercentToFactor(ReadLegacyNumber(thread));
      place.scaleY = PercentToFactor(ReadLegacyNumber(thread));
    }
  }
  if (fits) thread.host.SetLegacyFace(file, place);
}

// A name from the root ("\" or "/") is taken as it is; others are in the voice folder.
std::string VoiceFile(const std::string& name) {
  if (name[0] == '\\' || name[0] == '/') return name + ".ogg";
  return "voice\\" + name + ".ogg";
}

void Voice(CScriptThread& thread, bool background) {
  const std::string name = ReadLegacyString(
      thread, background ? "BGVOICE命令にファイル名の指定がありません"
                         : "VOICE命令にファイル名の指定がありません");
  CScriptHost& host = thread.host;
  if (name.empty()) {
    if (background) {
      host.StopBackgroundVoice(0);
    } else if (CVoice* voice = VoiceChannel(0)) {
      voice->Stop();
    }
    return;
  }
  const std::string file = VoiceFile(name);
  const float volume = host.GetVoiceVolume(file);
  if (background) {
    host.PlayBackgroundVoice(0, true, file, volume);
  } else if (CVoice* voice = VoiceChannel(0)) {
    voice->Play(false, 0, file, volume);
  }
}

// SE name [, channel [, count]]: a count of 0 loops; an empty name stops the channel.
void Se(CScriptThread& thread) {
  const std::string file = ReadLegacyString(thread, "SE命令にファイル名の指定がありません");
  const int32_t channel = TruncateToInt(ReadLegacyOptional(thread, 0.0));
  const int32_t count = TruncateToInt(ReadLegacyOptional(thread, 1.0));
  CSE* sound = SeChannel(channel);
  if (!sound) return;
  if (file.empty()) {
    if (sound->loaded && sound->handle != -1) StopSoundMem(sound->handle);
    // Plays still owed would start it again.
    sound->playCount = 0;
    return;
  }
  if (thread.host.endRequested) return;
  sound->Load(file);
  sound->Play(count == 0, 0, 0, count);
}

// One value sets channel 0; a channel and a value set that channel; more values set channel 0
// to 1 %.
void SeVolume(CScriptThread& thread) {
  const LegacyValueList list = ReadLegacyValueList(thread);
  int32_t channel = 0;
  double percent = 1.0;
  if (list.count == 1) {
    percent = list[0];
  } else if (list.count == 2) {
    channel = TruncateToInt(list[0]);
    percent = list[1];
  }
  if (!IsSoundChannel(channel)) return;
  if (CSE* sound = SeChannel(channel)) sound->gain = SoundLevel(percent);
}

// BGM name [, loop start [, loop end]] and BGMONCE name; an empty name fades the music out.
void Bgm(CScriptThread& thread, bool once) {
  thread.NextToken();
  if (thread.token != kTokenString) {
    thread.Error("BGM命令にファイル名の指定がありません");
    return;
  }
  const std::string file = thread.tokenText;
  thread.NextToken();
  int32_t loopStart = 0;
  int32_t loopEnd = 0;
  if (!once) {
    loopStart = TruncateToInt(ReadLegacyOptional(thread, 0.0));
    loopEnd = TruncateToInt(ReadLegacyOptional(thread, 0.0));
  }
  if (file.empty()) {
    FadeOutScriptBgm(kBgmFadeOutFrames);
    return;
  }
  PlayScriptBgm(!once, loopStart, loopEnd, false, 1.0f, 1.0f, file);
}

}  // namespace

bool RunLegacyFaceSoundCommand(CScriptThread& thread, bool& stops) {
  stops = false;
  switch (thread.token) {
    case kFace:
    case kFaceLoad:
      Face(thread);
      return true;
    case kVoice:
      Voice(thread, false);
      return true;
    case kBackgroundVoice:
      Voice(thread, true);
      return true;
    case kSe:
      Se(thread);
      return true;
    case kSeVolume:
      SeVolume(thread);
      return true;
    case kBgm:
      Bgm(thread, false);
      return true;
    case kBgmOnce:
      Bgm(thread, true);
      return true;
    default:
      return false;
  }
}
