// The sound statements the executor runs itself: a sound effect on channel 1 (LOOPSE), the two
// background sounds (BGSE, BGHSE), a second-family sound effect on a chosen channel with a play
// count (HSE), and a voice picked from a list by a number (VOICETABLE). None waits; each leaves
// the token after its last argument current.
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "base/float_to_int.h"
#include "io/sound.h"
#include "io/sound_channels.h"
#include "io/sound_host.h"
#include "kit/sound.h"
#include "script/commands/legacy_arguments.h"
#include "script/interpreter/legacy/legacy_statements.h"
#include "script/interpreter/script_host.h"
#include "script/interpreter/script_token.h"

namespace {

constexpr int32_t kLoopSe = 4239;
constexpr int32_t kBackgroundSe = 4240;
constexpr int32_t kHse = 4241;
constexpr int32_t kBackgroundHse = 4242;
constexpr int32_t kVoiceTable = 4245;
constexpr size_t kMaxVoiceTableNames = 64;

void StopChannel(CSound* sound) {
  if (sound && sound->loaded && sound->handle != -1) StopSoundMem(sound->handle);
}

void LoopSe(CScriptThread& thread) {
  const std::string file = ReadLegacyString(thread, "SE命令にファイル名の指定がありません");
  if (file.empty()) {
    StopChannel(SeChannel(0));
    return;
  }
  if (CSE* sound = SeChannel(1)) {
    sound->Load(file);
    sound->Play(false, 0, 0, 1);
  }
}

void BackgroundSound(CScriptThread& thread, bool second) {
  const std::string file = ReadLegacyString(
      thread, second ? "BGHSE命令にファイル名の指定がありません" : "BGSE命令にファイル名の指定がありません");
  CScriptHost& host = thread.host;
  if (file.empty()) {
    second ? host.StopBackgroundHSE() : host.StopBackgroundSE();
  } else {
    second ? host.PlayBackgroundHSE(file, true) : host.PlayBackgroundSE(file, true);
  }
}

void Hse(CScriptThread& thread) {
  const std::string file = ReadLegacyString(thread, "SE命令にファイル名の指定がありません");
  const int32_t channel = TruncateToInt(ReadLegacyOptional(thread, 0.0));
  const int32_t count = TruncateToInt(ReadLegacyOptional(thread, 1.0));
  CHSE* sound = HseChannel(channel);
  if (file.empty()) {
    StopChannel(sound);
    return;
  }
  if (!sound || thread.host.endRequested) return;
  sound->Load(file);
  sound->Play(count == 0, 0, 0, count);
}

// A table without names plays nothing, whether the line ends after the number or after its
// ","; a name with no "," before it is reported. A negative number counts from the end, as the
// remainder is taken non-negative.
void VoiceTable(CScriptThread& thread) {
  thread.NextToken();
  const int32_t n = TruncateToInt(thread.EvalExpression());
  if (thread.token == ',') {
    thread.NextToken();
  } else if (thread.token == kTokenString) {
    thread.Error("','がありません");
  } else {
    return;
  }
  std::vector<std::string> names;
  while (thread.token == kTokenString) {
    if (names.size() < kMaxVoiceTableNames) names.emplace_back(thread.tokenText);
    thread.NextToken();
    if (thread.token != ',') break;
    thread.NextToken();
  }
  if (names.empty()) return;
  const int32_t count = static_cast<int32_t>(names.size());
  const int32_t index = ((n % count) + count) % count;
  const std::string file = "voice\\" + names[static_cast<size_t>(index)] + ".ogg";
  if (CVoice* voice = VoiceChannel(0)) voice->Play(false, 0, file, thread.host.GetVoiceVolume(file));
}

}  // namespace

bool RunLegacySoundStatement(CScriptThread& thread, ScriptTurn& turn) {
  switch (thread.token) {
    case kLoopSe:
      LoopSe(thread);
      break;
    case kBackgroundSe:
      BackgroundSound(thread, false);
      break;
    case kBackgroundHse:
      BackgroundSound(thread, true);
      break;
    case kHse:
      Hse(thread);
      break;
    case kVoiceTable:
      VoiceTable(thread);
      break;
    default:
      return false;
  }
  turn = ScriptTurn::kNext;
  return true;
}
