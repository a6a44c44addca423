// The layer statements the executor runs itself for pastes, drawing order, pivot and the camera
// switches. Each names its layer by slot number; a slot that holds no layer (or lies outside
// 0..127) reads the arguments and changes nothing. None waits.
#include <cstdint>
#include <string>

#include "base/log.h"
#include "script/interpreter/legacy/legacy_layer_arguments.h"
#include "script/interpreter/legacy/legacy_statements.h"
#include "script/interpreter/script_host.h"
#include "script/interpreter/script_token.h"

namespace {

using Value = CScriptHost::LayerValue;
using Pair = CScriptHost::LayerPair;

constexpr int32_t kPaste = 4294;
constexpr int32_t kHitPaste = 4295;
constexpr int32_t kPriority = 4300;
constexpr int32_t kCenter = 4301;
constexpr int32_t kCameraEnable = 4302;
constexpr int32_t kCameraDisable = 4303;
constexpr int32_t kScreenCameraEnable = 4304;
constexpr int32_t kScreenCameraDisable = 4305;
constexpr int32_t k3dEnable = 4306;
constexpr int32_t k3dDisable = 4307;

// Paste modes 0, 1 and 2 draw, blend and multiply; any other mode is the compose kind itself.
int32_t PasteKind(int32_t mode) {
  switch (mode) {
    case 0:
      return 3;
    case 1:
      return 4;
    case 2:
      return 5;
    default:
      return mode;
  }
}

// LAYERPASTE / LAYERHITPASTE n, file, x, y, alpha %, mode. The hit paste's test never holds, so it
// only reads its arguments.
void Paste(CScriptThread& thread, bool hit) {
  LegacyLayerArguments args(thread);
  int32_t n = 0, x = 0, y = 0, alpha = 0, mode = 0;
  std::string file;
  const bool complete = args.Integer(n) && args.Text(file) && args.Integer(x) &&
                        args.Integer(y) && args.Integer(alpha) && args.Integer(mode);
  if (hit) return;
  if (!complete) {
    LogWarning("LAYERPASTE: a value is missing; nothing is pasted");
    return;
  }
  CScriptHost& host = thread.host;
  if (!host.HasStoryLayer(n)) return;
  host.PasteOnStoryLayer(n, x, y, PasteKind(mode), file, static_cast<float>(alpha) / 100.0f);
}

// LAYERPRIORITY n, p: the drawing order; the token after p is stepped over.
void Priority(CScriptThread& thread) {
  LegacyLayerArguments args(thread);
  int32_t n = 0;
  double p = 0.0;
  if (!args.Integer(n)) return;
  if (thread.token != ',') thread.Error("','がありません");
  if (!args.Number(p)) return;
  thread.host.SetStoryLayerValue(n, Value::kPriority, p);
  thread.NextToken();
}

// LAYERCENTER n, x, y[, further values]: a missing x or y counts as 0.
void Center(CScriptThread& thread) {
  LegacyLayerArguments args(thread);
  int32_t n = 0, x = 0, y = 0;
  if (!args.Integer(n)) return;
  if (args.Integer(x)) args.Integer(y);
  args.SkipRest();
  thread.host.SetStoryLayerPair(n, Pair::kPivot, x, y);
}

// n[, further values]: one of the layer's switches.
void Switch(CScriptThread& thread, Value what, bool on) {
  LegacyLayerArguments args(thread);
  int32_t n = 0;
  const bool given = args.Integer(n);
  args.SkipRest();
  if (given) thread.host.SetStoryLayerValue(n, what, on ? 1.0 : 0.0);
}

}  // namespace

bool RunLegacyLayerExtraStatement(CScriptThread& thread, ScriptTurn& turn) {
  switch (thread.token) {
    case kPaste:
    case kHitPaste:
      Paste(thread, thread.token == kHitPaste);
      break;
    case kPriority:
      Priority(thread);
      break;
    case kCenter:
      Center(thread);
      break;
    case kCameraEnable:
    case kCameraDisable:
      Switch(thread, Value::kCamera, thread.token == kCameraEnable);
      break;
    case kScreenCameraEnable:
    case kScreenCameraDisable:
      Switch(thread, Value::kScreenTransform, thread.token == kScreenCameraEnable);
      break;
    case k3dEnable:
    case k3dDisable:
      Switch(thread, Value::kDepth, thread.token == k3dEnable);
      break;
    default:
      return false;
  }
  turn = ScriptTurn::kNext;
  return true;
}
