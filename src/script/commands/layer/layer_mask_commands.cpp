// The LAYER.MASK statements: a layer's mask picture, its place and the eased path it follows,
// its colours and its release. A layer outside 0..127 is logged and the statement ignored; an
// empty slot is passed over quietly. None of them waits.
#include <algorithm>
#include <cstdint>
#include <string>

#include "base/float_to_int.h"
#include "base/log.h"
#include "display/curve_eval.h"
#include "display/mask/mask.h"
#include "script/commands/command_dispatch_handlers.h"
#include "script/commands/position_list.h"
#include "script/interpreter/script_host.h"
#include "script/interpreter/script_thread.h"

namespace {

constexpr int32_t kLoadCode = 8296;
constexpr int32_t kPositionCode = 8297;
constexpr int32_t kPositionMoveCode = 8298;
constexpr int32_t kMoveTypeCode = 8299;
constexpr int32_t kColourCode = 8300;
constexpr int32_t kBackgroundCode = 8301;
constexpr int32_t kReleaseCode = 8302;

constexpr int32_t kLayerSlots = 128;

bool CheckLayer(int32_t n) {
  if (n >= 0 && n < kLayerSlots) return true;
  LogError("LAYER.MASK: layer %d is not one of 0..127", n);
  return false;
}

// A script number as a mask coordinate: NaN becomes 0, and the value stays far beyond any
// screen at most.
float ToFloat(double value) {
  if (!(value == value)) return 0.0f;
  return static_cast<float>(std::clamp(value, -static_cast<double>(kDrawLimit),
                                       static_cast<double>(kDrawLimit)));
}

// "(" n, then (frames, x, y) triples: the mask moves from where it is through each point along
// one polynomial curve. The separators between the values are stepped over whatever they are;
// the token after the last value is left current.
void PositionMove(CScriptThread& thread) {
  thread.NextToken();
  if (thread.token != '(') thread.Error("(がありません");
  thread.NextToken();
  const int32_t n = TruncateToInt(thread.EvalExpression());
  CMask* mask = CheckLayer(n) ? thread.host.LayerMask(n) : nullptr;
  if (mask) {
    mask->xTrack.points.assign(1, {0.0f, 0.0f});
    mask->yTrack.points.assign(1, {0.0f, 0.0f});
  }
  while (thread.token == ',' && !thread.AtEnd()) {
    thread.NextToken();
    const int32_t frames = TruncateToInt(thread.EvalExpression());
    thread.NextToken();
    const float x = ToFloat(thread.EvalExpression());
    thread.NextToken();
    const float y = ToFloat(thread.EvalExpression());
    if (mask) {
      mask->xTrack.points.push_back({static_cast<float>(frames), x});
      mask->yTrack.points.push_back({static_cast<float>(frames), y});
    }
  }
  if (!mask) return;
  mask->moveKind = kCurveNewton;
  mask->xTrack.kind = kCurveNewton;
  mask->yTrack.kind = kCurveNewton;
  mask->positionX = mask->xTrack.Build(false, mask->positionX);
  mask->positionY = mask->yTrack.Build(false, mask->positionY);
}

}  // namespace

bool ExecuteLayerMaskCommand(CScriptThread& thread) {
  const int32_t code = thread.token;
  if (code < kLoadCode || code > kReleaseCode) return false;
  if (code == kPositionMoveCode) {
    PositionMove(thread);
    return false;
  }
  PositionList list;
  if (!ReadPositionList(thread, list)) return false;
  const int32_t n = TruncateToInt(list.number[0]);
  if (!CheckLayer(n)) return false;
  if (code == kLoadCode) {
    thread.host.LoadLayerMask(n, list.text[1], ToFloat(list.number[2]), ToFloat(list.number[3]));
    return false;
  }
  CMask* mask = thread.host.LayerMask(n);
  if (!mask) return false;
  const int32_t a = TruncateToInt(list.number[1]);
  switch (code) {
    case kPositionCode:
      mask->SetPosition(ToFloat(list.number[1]), ToFloat(list.number[2]));
      break;
    case kMoveTypeCode:
      mask->moveKind = a;
      break;
    case kColourCode:
      mask->invert = a;
      break;
    case kBackgroundCode:
      mask->fillBorder = a;
      break;
    case kReleaseCode:
      mask->ReleasePicture();
      break;
  }
  return false;
}
