// The VOICE statements: voices played and stopped on the 16 voice channels, a background voice
// started and stopped through the host (which records it for a restored game), a voice picked at
// random, and voice channel 0 placed in space. None waits; a channel outside 0..15 makes the
// statement do nothing.
#include <cstdint>
#include <string>

#include "base/log.h"
#include "base/rand.h"
#include "io/sound_channels.h"
#include "io/sound_host.h"
#include "script/commands/command_dispatch_handlers.h"
#include "script/commands/position_list.h"
#include "script/commands/sound/sound_arguments.h"
#include "script/interpreter/script_host.h"
#include "script/interpreter/script_thread.h"

namespace {

constexpr int32_t kPlayCode = 8249;
constexpr int32_t kStopCode = 8250;
constexpr int32_t kBackgroundPlayCode = 8251;
constexpr int32_t kBackgroundStopCode = 8252;
constexpr int32_t kRandomPlayCode = 8253;
constexpr int32_t kPositionCode = 8254;

// Background voices are always started looping, and restored so.
constexpr bool kBackgroundVoiceLoops = true;

void PlayVoice(CScriptHost& host, int32_t channel, const std::string& file) {
  if (SceneSkipping()) return;
  if (CVoice* voice = VoiceChannel(channel)) {
    voice->Play(false, 0, file, host.GetVoiceVolume(file));
  }
}

void StopVoice(int32_t channel) {
  if (CVoice* voice = VoiceChannel(channel)) voice->Stop();
}

// One of the files after the channel, each with the same chance.
void PlayRandom(CScriptHost& host, int32_t channel, const PositionList& list) {
  const int32_t files = list.count - 1;
  if (files < 1) return;
  const int32_t pick = g_scriptMain.rand ? g_scriptMain.rand->Range(0, files) : 0;
  PlayVoice(host, channel, list.Text(1 + pick));
}

void Position(const PositionList& list) {
  CVoice* voice = VoiceChannel(0);
  if (!voice) return;
  voice->voice.positioned = true;
  voice->voice.positionX = SoundPercent(list.Number(1));
  voice->voice.positionY = SoundPercent(list.Number(2));
  voice->voice.positionZ = SoundPercent(list.Number(3));
}

}  // namespace

bool ExecuteVoiceCommand(CScriptThread& thread) {
  const int32_t code = thread.token;
  if (code < kPlayCode || code > kPositionCode) return false;
  PositionList list;
  if (!ReadPositionList(thread, list)) return false;
  if (code == kPositionCode) {
    Position(list);
    return false;
  }
  const int32_t channel = list.Integer(0);
  if (!IsSoundChannel(channel)) {
    LogError("VOICE: channel %d is not one of 0..15; the statement is ignored", channel);
    return false;
  }
  CScriptHost& host = thread.host;
  const std::string& file = list.Text(1);
  switch (code) {
    case kPlayCode:
      if (file.empty()) {
        StopVoice(channel);
      } else {
        PlayVoice(host, channel, file);
      }
      break;
    case kStopCode:
      StopVoice(channel);
      break;
    case kBackgroundPlayCode:
      if (file.empty()) {
        host.StopBackgroundVoice(channel);
      } else {
        host.PlayBackgroundVoice(channel, kBackgroundVoiceLoops, file, host.GetVoiceVolume(file));
      }
      break;
    case kBackgroundStopCode:
      host.StopBackgroundVoice(channel);
      break;
    case kRandomPlayCode:
      PlayRandom(host, channel, list);
      break;
  }
  return false;
}
