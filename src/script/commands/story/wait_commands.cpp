// The WAIT statements: a thread holds for frames, until a key, or until the music, a voice, the
// layers or the staff roll are done. Each turns the token into its wait state and tests the end
// at once and then once a frame; the end puts the token after the argument list back.
#include <cstdint>

#include "base/float_to_int.h"
#include "base/log.h"
#include "io/input.h"
#include "io/sound_channels.h"
#include "io/sound_host.h"
#include "kit/input.h"
#include "kit/sound.h"
#include "script/commands/command_dispatch_handlers.h"
#include "script/commands/position_list.h"
#include "script/commands/sound/script_bgm.h"
#include "script/interpreter/script_host.h"
#include "script/interpreter/script_thread.h"
#include "system/extras/staff_roll.h"

namespace {

constexpr int32_t kWaitCode = 4097;
constexpr int32_t kWaitState = 4098;
constexpr int32_t kFrameCode = 8235;
constexpr int32_t kFrameState = 8236;
constexpr int32_t kFrameKeyCode = 8237;
constexpr int32_t kFrameKeyState = 8238;
constexpr int32_t kKeyCode = 8239;
constexpr int32_t kKeyState = 8240;
constexpr int32_t kBgmState = 8242;
constexpr int32_t kVoiceCode = 8243;
constexpr int32_t kVoiceState = 8244;
constexpr int32_t kLayerCode = 8245;
constexpr int32_t kLayerState = 8246;
constexpr int32_t kStaffRollState = 8248;

constexpr int32_t kVoiceChannels = 16;
constexpr int32_t kLayerSlots = 128;

// The voice channel WAIT.VOICE watches: one for every thread, the last statement's.
int32_t g_watchedVoiceChannel = 0;

CInput* Input() {
  return g_scriptMain.input;
}

bool WentDown(uint32_t bit) {
  const CInput* input = Input();
  return input && (input->buttons & bit) && !(input->prevButtons & bit);
}

bool EscapeWentDown() {
  const CInput* input = Input();
  return input && input->keyState[kKeyEscape] && !input->prevKeyState[kKeyEscape];
}

// Cancel or Escape went down.
bool EscapePressed() {
  return WentDown(InputCancel) || EscapeWentDown();
}

bool DecidePressed() {
  return WentDown(InputDecide) || WentDown(InputAltDecide);
}

void BlockInput() {
  if (CInput* input = Input()) input->BlockInput(30);
}

bool Sounding(CSound& sound) {
  return sound.factor != 0.0f && sound.handle != -1 && CheckSoundMem(sound.handle) == 1;
}

bool BgmEnded() {
  return !IsScriptBgmSounding();
}

bool VoiceEnded() {
  CVoice* voice = VoiceChannel(g_watchedVoiceChannel);
  return !voice || !Sounding(voice->voice);
}

bool LayerWaitEnded(CScriptHost& host, int32_t n) {
  if (n < -1 || n >= kLayerSlots) return true;
  return !host.IsStoryLayerChanged(n);
}

bool StaffRollEnded(CScriptHost& host) {
  const CStaffRoll* roll = host.StaffRoll();
  return !roll || roll->items.empty() || !roll->IsRolling();
}

// One frame of a counted wait: true while frames are left.
bool CountDown(CScriptThread& thread) {
  --thread.waitCount;
  return thread.waitCount > 0;
}

// The wait state's test of this frame; true while the thread holds.
bool Holds(CScriptThread& thread, int32_t state) {
  CScriptHost& host = thread.host;
  switch (state) {
    case kFrameState:
      return CountDown(thread);
    case kFrameKeyState: {
      const bool counting = CountDown(thread);
      return counting && !EscapePressed() && !host.IsAdvanceRequested();
    }
    case kKeyState:
      return !DecidePressed() && !EscapePressed();
    case kBgmState:
      return !EscapePressed() && !host.IsFastSkipping() && !BgmEnded();
    case kVoiceState:
      return !EscapePressed() && !host.IsFastSkipping() && !DecidePressed() && !VoiceEnded();
    case kLayerState:
      return !host.IsFastSkipping() && !LayerWaitEnded(host, thread.waitTarget);
    case kStaffRollState:
      return !host.IsFastSkipping() && !EscapePressed() && !StaffRollEnded(host);
  }
  return false;
}

bool RunWaitState(CScriptThread& thread) {
  if (Holds(thread, thread.token)) return true;
  thread.token = thread.savedToken;
  return false;
}

// WAIT n: the expression's frames; the token after it is dropped when the wait ends.
bool RunPlainWait(CScriptThread& thread, bool starting) {
  CScriptHost& host = thread.host;
  if (starting) {
    thread.NextToken();
    const double frames = thread.EvalExpression();
    thread.waitCount = host.IsFastSkipping() ? 1 : TruncateToInt(frames);
    thread.token = kWaitState;
  }
  --thread.waitCount;
  if (!host.IsFastSkipping() && thread.waitCount > 0) return true;
  thread.NextToken();
  return false;
}

bool IsWaitCode(int32_t code) {
  return code == kWaitCode || code == kWaitState || (code >= kFrameCode && code <= kStaffRollState);
}

}  // namespace

bool ExecuteWaitCommand(CScriptThread& thread) {
  const int32_t code = thread.token;
  if (!IsWaitCode(code)) return false;
  if (code == kWaitCode || code == kWaitState) return RunPlainWait(thread, code == kWaitCode);
  // Wait states are the statement codes + 1.
  if ((code - kFrameCode) % 2 == 1) return RunWaitState(thread);
  PositionList list;
  if (!ReadPositionList(thread, list)) return false;
  thread.savedToken = thread.token;
  switch (code) {
    case kFrameCode:
    case kFrameKeyCode:
      thread.waitCount = list.Integer(0);
      if (code == kFrameKeyCode) BlockInput();
      break;
    case kKeyCode:
      BlockInput();
      break;
    case kVoiceCode: {
      const int32_t channel = list.Integer(0);
      if (channel < 0 || channel >= kVoiceChannels) {
        LogError("WAIT.VOICE: channel %d is not one of 0..15; the wait ends at once", channel);
      }
      g_watchedVoiceChannel = channel;
      break;
    }
    case kLayerCode:
      thread.waitTarget = list.Integer(0);
      if (thread.waitTarget < -1 || thread.waitTarget >= kLayerSlots) {
        LogError("WAIT.LAYER: layer %d is not one of -1..127; the wait ends at once",
                 thread.waitTarget);
      }
      break;
  }
  thread.token = code + 1;
  return RunWaitState(thread);
}
