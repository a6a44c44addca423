// The LAYER.FILTER statements: a layer's Gaussian blur, trail, monotone tint and colour
// factors, given in percent. A layer outside 0..127 is logged and the statement ignored; an
// empty slot is passed over quietly. None of them waits.
#include <algorithm>
#include <cfloat>
#include <cstdint>

#include "base/float_to_int.h"
#include "base/log.h"
#include "script/commands/command_dispatch_handlers.h"
#include "script/commands/position_list.h"
#include "script/interpreter/script_host.h"
#include "script/interpreter/script_thread.h"

namespace {

constexpr int32_t kGaussCode = 8303;
constexpr int32_t kMonotoneCode = 8304;
constexpr int32_t kColourCode = 8305;
constexpr int32_t kMotionBlurCode = 8306;

constexpr int32_t kLayerSlots = 128;

// A percentage as the layer's float factor, held within the float range.
float Percent(double value) {
  return static_cast<float>(
      std::clamp(value / 100.0, -static_cast<double>(FLT_MAX), static_cast<double>(FLT_MAX)));
}

}  // namespace

bool ExecuteLayerFilterCommand(CScriptThread& thread) {
  const int32_t code = thread.token;
  if (code < kGaussCode || code > kMotionBlurCode) return false;
  PositionList list;
  if (!ReadPositionList(thread, list)) return false;
  const int32_t n = TruncateToInt(list.number[0]);
  if (n < 0 || n >= kLayerSlots) {
    LogError("LAYER.FILTER: layer %d is not one of 0..127", n);
    return false;
  }
  CScriptHost& host = thread.host;
  switch (code) {
    case kGaussCode: {
      const bool on = TruncateToInt(list.number[1]) != 0;
      host.SetLayerGauss(n, on, Percent(list.number[1]));
      break;
    }
    case kMonotoneCode:
      host.SetLayerMonotone(n, Percent(list.number[1] * 255.0), Percent(list.number[3] * 255.0));
      break;
    case kColourCode:
      host.SetLayerColour(n, Percent(list.number[1]), Percent(list.number[2]),
                          Percent(list.number[3]));
      break;
    case kMotionBlurCode: {
      const bool on = TruncateToInt(list.number[1]) != 0;
      host.SetLayerTrail(n, on, Percent(100.0 - list.number[1]));
      break;
    }
  }
  return false;
}
