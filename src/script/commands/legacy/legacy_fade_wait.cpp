// The single-word screen fades, waits, ADV menu switches and staff-roll statements. A wait
// turns the thread's token into its wait state, keeping the token after its argument, and tests
// the end at once and then once a frame; the end puts the kept token back and the next
// statement runs in the same frame.
#include <cstdint>
#include <string>

#include "base/float_to_int.h"
#include "io/input.h"
#include "io/sound_channels.h"
#include "io/sound_host.h"
#include "script/commands/legacy/legacy_parts.h"
#include "script/commands/legacy_arguments.h"
#include "script/commands/sound/script_bgm.h"
#include "script/interpreter/script_host.h"
#include "script/interpreter/script_thread.h"
#include "script/interpreter/script_token.h"
#include "system/extras/staff_roll.h"

namespace {

constexpr int32_t kBlack = 4353;
constexpr int32_t kBlackOut = 4354;
constexpr int32_t kBlackIn = 4355;
constexpr int32_t kWhiteOut = 4356;
constexpr int32_t kWhiteIn = 4357;
constexpr int32_t kScreenWhiteIn = 4368;
constexpr int32_t kScreenWhiteOut = 4369;
constexpr int32_t kScreenBlackIn = 4370;
constexpr int32_t kScreenBlackOut = 4371;
constexpr int32_t kWaitMs = 4398;
constexpr int32_t kWaitMsState = 4399;
constexpr int32_t kWaitBgm = 4400;
constexpr int32_t kKeyFrameWait = 4401;
constexpr int32_t kKeyMsWait = 4402;
constexpr int32_t kKeyWaitState = 4403;
constexpr int32_t kAdvanceWait = 4404;
constexpr int32_t kAdvanceWaitState = 4405;
constexpr int32_t kKeyWait = 4406;
constexpr int32_t kLayerWait = 4407;
constexpr int32_t kLayerWaitState = 4408;
constexpr int32_t kMenuOn = 4412;
constexpr int32_t kMenuOff = 4413;
constexpr int32_t kStaffName = 4419;
constexpr int32_t kStaffCategory = 4420;
constexpr int32_t kStaffCategoryName = 4421;
constexpr int32_t kStaffSpacer = 4423;
constexpr int32_t kStaffClose = 4424;

constexpr float kWhite = 1.0f;
constexpr float kClear = 0.0f;
constexpr float kBlackLevel = -1.0f;
// The speed of BLACKOUT and the others without a number: 50 frames for the whole way.
constexpr float kDefaultFadeSpeed = 0.02f;
// Every staff-roll line moves the start cursor on by a second.
constexpr int32_t kStaffLineFrames = 60;

CInput* Input() {
  return g_scriptMain.input;
}

bool CancelPressed() {
  const CInput* input = Input();
  return input && input->IsCancelPressed();
}

bool DecidePressed() {
  const CInput* input = Input();
  return input && (input->IsDecidePressed() || input->IsAltDecidePressed());
}

void SetFadeLevel(float level) {
  if (g_scriptMain.setScreenFade) g_scriptMain.setScreenFade(level);
}

// BLACKOUT n and the others: n % of the whole way each frame toward the target.
void FadeBySpeed(CScriptThread& thread, float target) {
  const double percent = ReadLegacyLiteral(thread, 0.0);
  const float speed = percent == 0.0 ? kDefaultFadeSpeed : PercentToFactor(percent);
  if (g_scriptMain.setScreenFadeSpeed) g_scriptMain.setScreenFadeSpeed(speed, target);
}

void FadeTo(CScriptThread& thread, float level) {
  const int32_t frames = ReadLegacyInteger(thread);
  if (g_scriptMain.fadeScreenTo) g_scriptMain.fadeScreenTo(level, frames);
}

bool RunFade(CScriptThread& thread) {
  CScriptHost& host = thread.host;
  switch (thread.token) {
    case kBlack:
      host.CloseMessageWindow();
      SetFadeLevel(kBlackLevel);
      thread.NextToken();
      return true;
    case kBlackOut:
      host.CloseMessageWindow();
      FadeBySpeed(thread, kBlackLevel);
      return true;
    case kBlackIn:
      SetFadeLevel(kBlackLevel);
      FadeBySpeed(thread, kClear);
      return true;
    case kWhiteOut:
      // The screen keeps its fade: only the window goes.
      host.CloseMessageWindow();
      ReadLegacyLiteral(thread, 0.0);
      return true;
    case kWhiteIn:
      SetFadeLevel(kWhite);
      FadeBySpeed(thread, kClear);
      return true;
    case kScreenWhiteIn:
    case kScreenBlackIn:
      FadeTo(thread, kClear);
      return true;
    case kScreenWhiteOut:
      FadeTo(thread, kWhite);
      return true;
    case kScreenBlackOut:
      FadeTo(thread, kBlackLevel);
      return true;
    default:
      return false;
  }
}

// The wait state's test of this frame; true while the thread holds.
bool Holds(CScriptThread& thread) {
  CScriptHost& host = thread.host;
  switch (thread.token) {
    case kWaitMsState:
      --thread.waitCount;
      return !host.IsFastSkipping() && thread.waitCount > 0;
    case kKeyWaitState:
      --thread.waitCount;
      return !CancelPressed() && thread.waitCount > 0;
    case kAdvanceWaitState:
      --thread.waitCount;
      if (CancelPressed() || host.IsAdvanceRequested()) return false;
      return thread.waitCount > 0;
    case kLayerWaitState: {
      const int32_t n = thread.waitTarget;
      if (host.IsFastSkipping() || n < -1 || n >= kLayerSlotCount) return false;
      return host.IsStoryLayerChanged(n);
    }
    default:
      return false;
  }
}

bool TestWait(CScriptThread& thread) {
  if (Holds(thread)) return true;
  thread.token = thread.savedToken;
  return false;
}

bool EnterWait(CScriptThread& thread, int32_t state) {
  thread.savedToken = thread.token;
  thread.token = state;
  return TestWait(thread);
}

// Returns whether it owns the code; `stops` is set while the thread holds.
bool RunWait(CScriptThread& thread, bool& stops) {
  CScriptHost& host = thread.host;
  switch (thread.token) {
    case kWaitMs: {
      const int32_t frames = MillisecondsToFrames(ReadLegacyNumber(thread));
      thread.waitCount = host.IsFastSkipping() ? 1 : frames;
      stops = EnterWait(thread, kWaitMsState);
      return true;
    }
    case kKeyFrameWait:
      thread.waitCount = ReadLegacyInteger(thread);
      stops = EnterWait(thread, kKeyWaitState);
      return true;
    case kKeyMsWait:
      thread.waitCount = MillisecondsToFrames(ReadLegacyNumber(thread));
      stops = EnterWait(thread, kKeyWaitState);
      return true;
    case kAdvanceWait:
      thread.waitCount = ReadLegacyInteger(thread);
      stops = EnterWait(thread, kAdvanceWaitState);
      return true;
    case kLayerWait:
      thread.waitTarget = TruncateToInt(ReadLegacyValueList(thread)[0]);
      stops = EnterWait(thread, kLayerWaitState);
      return true;
    case kWaitMsState:
    case kKeyWaitState:
    case kAdvanceWaitState:
    case kLayerWaitState:
      stops = TestWait(thread);
      return true;
    // These two hold on their own keyword and read past it once they end.
    case kKeyWait:
      stops = !DecidePressed() && !CancelPressed();
      if (!stops) thread.NextToken();
      return true;
    case kWaitBgm:
      stops = !CancelPressed() && !host.IsFastSkipping() && IsScriptBgmSounding();
      if (!stops) thread.NextToken();
      return true;
    default:
      return false;
  }
}

// The text of the string after the current token (any token's text is taken); the token after
// it becomes current.
std::string ReadText(CScriptThread& thread) {
  thread.NextToken();
  std::string text = thread.tokenText;
  thread.NextToken();
  return text;
}

bool RunStaffRoll(CScriptThread& thread) {
  const int32_t code = thread.token;
  // 4422 lies among them but is not one of them.
  if (code < kStaffName || code > kStaffClose || code == kStaffSpacer - 1) return false;
  CScriptHost& host = thread.host;
  if (code == kStaffClose) {
    host.CloseStaffRoll();
    thread.NextToken();
    return true;
  }
  // Every adding statement opens the roll first.
  CStaffRoll* roll = host.OpenStaffRoll();
  switch (code) {
    case kStaffName: {
      // One text is the name; a role and a name put the role beside it.
      const std::string first = ReadText(thread);
      if (thread.token == ',') {
        const std::string name = ReadText(thread);
        if (roll) roll->AddName(false, name, first);
      } else if (roll) {
        roll->AddName(false, first, "");
      }
      break;
    }
    case kStaffCategory: {
      const std::string image = ReadText(thread);
      if (roll) roll->AddCenteredImage(image);
      break;
    }
    case kStaffCategoryName: {
      const std::string text = ReadText(thread);
      if (roll) {
        roll->AddTextLine(roll->nameText, CStaffRoll::kCentred, StaffRollScreenHeight(),
                          roll->cursor, text);
        roll->Advance(kStaffLineFrames);
      }
      break;
    }
    case kStaffSpacer: {
      const int32_t frames = ReadLegacyInteger(thread);
      if (roll) roll->Advance(frames);
      break;
    }
    default:
      break;
  }
  return true;
}

}  // namespace

bool RunLegacyFadeWaitCommand(CScriptThread& thread, bool& stops) {
  stops = false;
  switch (thread.token) {
    case kMenuOn:
    case kMenuOff: {
      const uint8_t on = thread.token == kMenuOn ? 1 : 0;
      thread.host.topMenuEnabled = on;
      thread.host.bottomMenuEnabled = on;
      thread.NextToken();
      return true;
    }
    default:
      break;
  }
  return RunFade(thread) || RunWait(thread, stops) || RunStaffRoll(thread);
}
