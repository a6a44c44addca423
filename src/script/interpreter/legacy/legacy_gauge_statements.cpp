// The gauge statements the executor runs itself: the vibe button (DVS*, VIBEMOTION), the otokogi
// meter (OTOKOGI*) and the sixteen life bars (LIFEBAR_*). Each reads its arguments, hands them
// to one host operation and lets the next statement run in the same frame; none waits.
#include <cstdint>
#include <string>

#include "script/commands/legacy_arguments.h"
#include "script/interpreter/legacy/legacy_statements.h"
#include "script/interpreter/script_host.h"
#include "script/interpreter/script_token.h"

namespace {

using VibeOp = CScriptHost::VibeButtonOp;

// Token codes matched against the thread's current token. 4208 and 4214 to 4223 have no entry
// here, so RunLegacyGaugeStatement declines them.
constexpr int32_t kVibeMotion = 4196;
constexpr int32_t kDvsOpen = 4197;
constexpr int32_t kDvsClose = 4198;
constexpr int32_t kDvsEnable = 4199;
constexpr int32_t kDvsDisable = 4200;
constexpr int32_t kDvsOn = 4201;
constexpr int32_t kDvsOff = 4202;
constexpr int32_t kDvsLow = 4203;
constexpr int32_t kDvsMid = 4204;
constexpr int32_t kDvsHigh = 4205;
constexpr int32_t kDvsGoto = 4206;
constexpr int32_t kDvsGosub = 4207;
constexpr int32_t kOtokogiOpen = 4209;
constexpr int32_t kOtokogiClose = 4210;
constexpr int32_t kOtokogiLevel = 4211;
constexpr int32_t kOtokogiShow = 4212;
constexpr int32_t kOtokogiHide = 4213;
constexpr int32_t kLifeBarLoad = 4224;
constexpr int32_t kLifeBarPosition = 4225;
constexpr int32_t kLifeBarSet = 4226;
constexpr int32_t kLifeBarSetAuto = 4227;
constexpr int32_t kLifeBarSetDirect = 4228;
constexpr int32_t kLifeBarSetMax = 4229;
constexpr int32_t kLifeBarSetLevel = 4230;
constexpr int32_t kLifeBarAdd = 4231;
constexpr int32_t kLifeBarSub = 4232;
constexpr int32_t kLifeBarOpen = 4233;
constexpr int32_t kLifeBarClose = 4234;
constexpr int32_t kLifeBarLevelMode = 4235;
constexpr int32_t kLifeBarSoundMode = 4236;

// The vibe button statements without arguments.
bool VibeOpOf(int32_t code, VibeOp& op) {
  // A false return leaves op unwritten and sends the caller on to its own switch, where the vibe
  // statements that take arguments, and DVSOPEN with its separate host call, are handled.
  switch (code) {
    case kDvsClose:
      op = VibeOp::kClose;
      return true;
    case kDvsEnable:
      op = VibeOp::kEnable;
      return true;
    case kDvsDisable:
      op = VibeOp::kDisable;
      return true;
    case kDvsOn:
      op = VibeOp::kOn;
      return true;
    case kDvsOff:
      op = VibeOp::kOff;
      return true;
    case kDvsLow:
      op = VibeOp::kLow;
      return true;
    case kDvsMid:
      op = VibeOp::kMid;
      return true;
    case kDvsHigh:
      op = VibeOp::kHigh;
      return true;
    default:
      return false;
  }
}

// DVSGOTO and DVSGOSUB n, label: the separator after n is stepped over whatever it is, and the
// label is the text of the token after it.
void VibeLabel(CScriptThread& thread, VibeOp op) {
  const int32_t n = ReadLegacyInteger(thread);
  // ReadLegacyInteger has left the separator current, so this step brings up the label. Its text
  // is copied before the following NextToken replaces it.
  thread.NextToken();
  const std::string label = thread.tokenText;
  thread.NextToken();
  thread.host.VibeButton(op, n, label);
}

// Makes sure a meter exists before setting its level, opening one with the same flag as
// OTOKOGIOPEN, so a script may set the level first.
void OtokogiLevel(CScriptThread& thread) {
  CScriptHost& host = thread.host;
  if (!host.HasOtokogiMeter()) host.OpenOtokogiMeter(true);
  thread.NextToken();
  const double percent = thread.EvalExpression();
  // A percentage becomes a fraction without losing its decimals: 12.5 gives 0.125. Nothing is
  // clamped here, so 150 reaches the host as 1.5.
  host.SetOtokogiMeterLevel(static_cast<float>(percent / 100.0));
}

// Unlike VibeLabel, this checks both the comma and that the name is a string token, raising a
// script error otherwise.
void LifeBarLoad(CScriptThread& thread) {
  const int32_t n = ReadLegacyInteger(thread);
  if (thread.token != ',') thread.Error("','がありません");
  thread.NextToken();
  if (thread.token != kTokenString) thread.Error("ファイル名の指定がありません");
  const std::string image = thread.tokenText;
  thread.NextToken();
  thread.host.OpenLifeBar(n, image);
}

// The life-bar statements of a bar number and one value.
void LifeBarValue(CScriptThread& thread, int32_t code) {
  CScriptHost& host = thread.host;
  const int32_t n = ReadLegacyInteger(thread);
  // Both arguments are read before the switch, so every statement handled here consumes the same
  // tokens whichever host call follows.
  const int32_t value = ReadLegacyIntegerAfterComma(thread);
  switch (code) {
    case kLifeBarSet:
      host.SetLifeBarValue(n, value);
      break;
    case kLifeBarSetAuto:
      host.ChangeLifeBarTo(n, value);
      break;
    case kLifeBarSetDirect:
      host.SetLifeBarValueNow(n, value);
      break;
    case kLifeBarSetMax:
      host.SetLifeBarMax(n, value);
      break;
    case kLifeBarSetLevel:
      host.SetLifeBarLevel(n, value);
      break;
    case kLifeBarAdd:
      host.AddLifeBarValue(n, value);
      break;
    // Negated in 64 bits: the smallest int subtracts without wrapping.
    case kLifeBarSub:
      // Subtraction is an addition of the opposite sign: 30 is passed as -30, and -2147483648 as
      // 2147483648, which an int32_t could not hold.
      host.AddLifeBarValue(n, -int64_t{value});
      break;
    case kLifeBarLevelMode:
      // Any nonzero value, negative ones included, switches the mode on; only 0 switches it off.
      // The sound mode follows the same rule.
      host.SetLifeBarSubFigure(n, value != 0);
      break;
    case kLifeBarSoundMode:
      host.SetLifeBarSound(n, value != 0);
      break;
    default:
      break;
  }
}

// Each read advances the thread, so the three stay separate statements: as arguments of one call
// their order of evaluation would be unspecified, and n, x and y could be mixed up.
void LifeBarPosition(CScriptThread& thread) {
  const int32_t n = ReadLegacyInteger(thread);
  const int32_t x = ReadLegacyIntegerAfterComma(thread);
  const int32_t y = ReadLegacyIntegerAfterComma(thread);
  thread.host.SetLifeBarPosition(n, x, y);
}

}  // namespace

// Returns true once a statement has been run, with turn set. For a code that is not handled here
// it returns false without touching the tokens or turn, so the caller can still offer the
// statement elsewhere.
bool RunLegacyGaugeStatement(CScriptThread& thread, ScriptTurn& turn) {
  CScriptHost& host = thread.host;
  // Kept in a local because reading arguments moves thread.token on; LifeBarValue needs the code
  // after its two reads.
  const int32_t code = thread.token;
  VibeOp op = VibeOp::kClose;
  if (VibeOpOf(code, op)) {
    host.VibeButton(op, 0, std::string());
    // Statements without arguments must step off their own token here, or the same statement would
    // be current again on the next turn.
    thread.NextToken();
    turn = ScriptTurn::kNext;
    return true;
  }
  switch (code) {
    case kVibeMotion: {
      // No NextToken follows, because ReadLegacyInteger already leaves the token after the value
      // current; another step would skip part of the script.
      const int32_t motion = ReadLegacyInteger(thread);
      host.VibeButton(VibeOp::kMotion, motion, std::string());
      break;
    }
    case kDvsOpen:
      host.OpenVibeButton();
      thread.NextToken();
      break;
    case kDvsGoto:
      VibeLabel(thread, VibeOp::kGotoLabel);
      break;
    case kDvsGosub:
      VibeLabel(thread, VibeOp::kGosubLabel);
      break;
    case kOtokogiOpen:
      host.OpenOtokogiMeter(true);
      thread.NextToken();
      break;
    case kOtokogiClose:
      host.CloseOtokogiMeter();
      thread.NextToken();
      break;
    case kOtokogiLevel:
      OtokogiLevel(thread);
      break;
    case kOtokogiShow:
      // The same host operation as OTOKOGIOPEN, told apart only by the false flag.
      host.OpenOtokogiMeter(false);
      thread.NextToken();
      break;
    case kOtokogiHide:
      host.HideOtokogiMeter();
      thread.NextToken();
      break;
    case kLifeBarLoad:
      LifeBarLoad(thread);
      break;
    case kLifeBarPosition:
      LifeBarPosition(thread);
      break;
    case kLifeBarSet:
    case kLifeBarSetAuto:
    case kLifeBarSetDirect:
    case kLifeBarSetMax:
    case kLifeBarSetLevel:
    case kLifeBarAdd:
    case kLifeBarSub:
    case kLifeBarLevelMode:
    case kLifeBarSoundMode:
      LifeBarValue(thread, code);
      break;
    case kLifeBarOpen:
      host.ShowLifeBar(ReadLegacyInteger(thread));
      break;
    case kLifeBarClose:
      host.HideLifeBar(ReadLegacyInteger(thread));
      break;
    default:
      return false;
  }
  turn = ScriptTurn::kNext;
  return true;
}
