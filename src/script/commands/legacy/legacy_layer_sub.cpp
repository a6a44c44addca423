// The single-word statements of a layer's sub-image block: loads, image slots, pastes, the base
// position, the link and follow-mouse switches, and the move paths, scale paths and animation
// lists. Every separator is a tested comma; positions count 1.6 dots per unit, times are in
// milliseconds. None of them waits.
#include <cstdint>
#include <string>

#include "base/float_to_int.h"
#include "script/commands/legacy/legacy_parts.h"
#include "script/commands/legacy_arguments.h"
#include "script/interpreter/script_host.h"
#include "script/interpreter/script_thread.h"

namespace {

constexpr int32_t kLoad = 4429;
constexpr int32_t kLoadOverlap = 4430;
constexpr int32_t kLoadPaste = 4431;
constexpr int32_t kLoadPasteMultiply = 4432;
constexpr int32_t kLoadParts = 4433;
constexpr int32_t kFadeOut = 4436;
constexpr int32_t kPosition = 4437;
constexpr int32_t kReference = 4439;
constexpr int32_t kLockMouse = 4440;
constexpr int32_t kPathSpeed = 4445;
constexpr int32_t kMoveFirst = 4446;  // PLAY, PUSH, ADD, TYPE, INIT, CLEAR
constexpr int32_t kScaleFirst = 4452;
constexpr int32_t kScaleLast = 4457;
constexpr int32_t kAnimePlay = 4476;
constexpr int32_t kAnimePush = 4477;
constexpr int32_t kAnimeAdd = 4478;
constexpr int32_t kAnimeClear = 4480;
constexpr int32_t kAnimeLipSync = 4482;

// Paste kinds of the block: a plain draw, and the multiplying blend.
constexpr int32_t kComposeDraw = 3;
constexpr int32_t kComposeMultiply = 5;

constexpr float kPositionScale = 1.6f;
constexpr const char* kMissingFile = "ファイル名の指定がありません";

using Op = CScriptHost::LayerSubOp;
using Call = CScriptHost::LayerSubCall;

// The next argument after a tested comma.
double Next(CScriptThread& thread) {
  CheckLegacyComma(thread);
  return ReadLegacyNumber(thread);
}
std::string NextString(CScriptThread& thread) {
  CheckLegacyComma(thread);
  return ReadLegacyString(thread, kMissingFile);
}

float Frames(double milliseconds) {
  return static_cast<float>(milliseconds / 15.0);
}
float Position(double value) {
  return static_cast<float>(value) * kPositionScale;
}

// LAYER_xxxPASS_yyy n, k, ...: the six statements of a path family, in code order.
Call PathCall(CScriptThread& thread, int32_t family, int32_t step) {
  Call call;
  call.family = family;
  call.k = ReadLegacyIntegerAfterComma(thread);
  switch (step) {
    case 0:
      call.op = Op::kPathMode;
      call.value = ReadLegacyIntegerAfterComma(thread);
      break;
    case 1:
      call.op = Op::kPathPush;
      call.value = ReadLegacyIntegerAfterComma(thread);
      break;
    case 2: {
      call.op = Op::kPathAdd;
      call.time = Frames(Next(thread));
      const double x = Next(thread);
      const double y = Next(thread);
      // Move points are positions; scale points are factors as given.
      call.x = family == 0 ? Position(x) : static_cast<float>(x);
      call.y = family == 0 ? Position(y) : static_cast<float>(y);
      break;
    }
    case 3:
      call.op = Op::kPathKind;
      call.value = ReadLegacyIntegerAfterComma(thread);
      break;
    case 4:
      // The move family's INIT also stops the path; the scale family's keeps its mode.
      call.op = family == 0 ? Op::kPathStop : Op::kPathEmpty;
      break;
    default:
      call.op = Op::kPathEmpty;
      break;
  }
  return call;
}

Call AnimationCall(CScriptThread& thread, int32_t code) {
  Call call;
  call.k = ReadLegacyIntegerAfterComma(thread);
  switch (code) {
    case kAnimePlay:
      call.op = Op::kAnimationState;
      call.value = ReadLegacyIntegerAfterComma(thread);
      break;
    case kAnimePush:
      call.op = Op::kAnimationPush;
      call.value = ReadLegacyIntegerAfterComma(thread);
      break;
    case kAnimeAdd:
      call.op = Op::kAnimationAdd;
      call.time = Frames(Next(thread));
      call.value = ReadLegacyIntegerAfterComma(thread);
      break;
    case kAnimeLipSync:
      call.op = Op::kAnimationVoiceSync;
      call.value = Next(thread) != 0.0 ? 1 : 0;
      break;
    default:  // INIT and CLEAR
      call.op = Op::kAnimationEmpty;
      break;
  }
  return call;
}

bool IsOwned(int32_t code) {
  return (code >= kLoad && code <= kLoadParts) || code == kFadeOut || code == kPosition ||
         code == kReference || code == kLockMouse || (code >= kPathSpeed && code <= kScaleLast) ||
         (code >= kAnimePlay && code <= kAnimeClear) || code == kAnimeLipSync;
}

}  // namespace

bool RunLegacyLayerSubCommand(CScriptThread& thread, bool& stops) {
  stops = false;
  const int32_t code = thread.token;
  if (!IsOwned(code)) return false;
  CScriptHost& host = thread.host;
  const int32_t n = ReadLegacyInteger(thread);
  Call call;
  switch (code) {
    case kLoad:
    case kLoadOverlap: {
      const std::string file = NextString(thread);
      if (IsLayerSlot(n)) host.LoadLayerSubBlock(n, file, code == kLoadOverlap);
      return true;
    }
    case kLoadParts:
      call.op = Op::kLoadImage;
      call.k = ReadLegacyIntegerAfterComma(thread);
      call.file = NextString(thread);
      break;
    case kLoadPaste:
    case kLoadPasteMultiply:
      call.op = Op::kPaste;
      call.value = code == kLoadPaste ? kComposeDraw : kComposeMultiply;
      call.file = NextString(thread);
      call.x = static_cast<float>(TruncateToInt(Next(thread)));
      call.y = static_cast<float>(TruncateToInt(Next(thread)));
      break;
    case kFadeOut:
      call.op = Op::kFadeOut;
      break;
    case kPosition:
      call.op = Op::kBasePosition;
      call.x = Position(Next(thread));
      call.y = Position(Next(thread));
      break;
    case kReference:
      call.op = Op::kLink;
      call.value = ReadLegacyIntegerAfterComma(thread);
      break;
    case kLockMouse:
      call.op = Op::kFollowMouse;
      call.value = Next(thread) != 0.0 ? 1 : 0;
      break;
    case kPathSpeed:
      // Whole percents only: 150.9 runs as 150.
      call.op = Op::kPathSpeed;
      call.x = static_cast<float>(ReadLegacyIntegerAfterComma(thread)) / 100.0f;
      break;
    default:
      if (code >= kMoveFirst && code <= kScaleLast) {
        const bool scale = code >= kScaleFirst;
        call = PathCall(thread, scale ? 1 : 0, code - (scale ? kScaleFirst : kMoveFirst));
      } else {
        call = AnimationCall(thread, code);
      }
      break;
  }
  if (IsLayerSlot(n)) host.RunLayerSubCall(n, call);
  return true;
}
