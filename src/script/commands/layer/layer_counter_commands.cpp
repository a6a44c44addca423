// The LAYER.COUNTER statements: the five number displays every layer carries, their digit
// strips, layout, values and gauges. A layer outside 0..127 or a counter outside 0..4 is logged
// and the statement ignored; an empty slot is passed over quietly. None of them waits.
#include <cstdint>
#include <string>

#include "base/float_to_int.h"
#include "base/log.h"
#include "display/figure/digit_walk.h"
#include "display/figure/figure.h"
#include "script/commands/command_dispatch_handlers.h"
#include "script/commands/position_list.h"
#include "script/interpreter/script_host.h"
#include "script/interpreter/script_thread.h"

namespace {

constexpr int32_t kFontLoadCode = 8307;
constexpr int32_t kZeroFillCode = 8308;
constexpr int32_t kIntervalCode = 8309;
constexpr int32_t kWidthCode = 8310;
constexpr int32_t kMinusCode = 8311;
constexpr int32_t kPlusCode = 8312;
constexpr int32_t kSetCode = 8313;
constexpr int32_t kChangeCode = 8314;
constexpr int32_t kAddCode = 8315;
constexpr int32_t kPositionCode = 8318;
constexpr int32_t kGaugeLoadCode = 8319;

constexpr int32_t kLayerSlots = 128;
constexpr int32_t kCounters = 5;
// The largest value a counter shows; an addition past it lands there without counting.
constexpr int64_t kCounterCap = 9'999'999'999;

bool IsCounterCode(int32_t code) {
  return (code >= kFontLoadCode && code <= kAddCode) || code == kPositionCode ||
         code == kGaugeLoadCode;
}

// Adds to the value and counts the display up (or down) from the value shown before.
void Add(CSurfaceFigure& figure, int32_t amount) {
  figure.rolling = false;
  figure.countDown = -static_cast<float>(amount);
  figure.value += amount;
  if (figure.value > kCounterCap) {
    figure.value = kCounterCap;
    figure.countDown = 0.0f;
  }
  figure.digitString = FigureText(figure.value, figure.zeroWidth);
}

}  // namespace

bool ExecuteLayerCounterCommand(CScriptThread& thread) {
  const int32_t code = thread.token;
  if (!IsCounterCode(code)) return false;
  PositionList list;
  if (!ReadPositionList(thread, list)) return false;
  const int32_t n = TruncateToInt(list.number[0]);
  const int32_t k = TruncateToInt(list.number[1]);
  if (n < 0 || n >= kLayerSlots) {
    LogError("LAYER.COUNTER: layer %d is not one of 0..127", n);
    return false;
  }
  if (k < 0 || k >= kCounters) {
    LogError("LAYER.COUNTER: counter %d is not one of 0..4", k);
    return false;
  }
  if (code == kGaugeLoadCode) {
    thread.host.LoadLayerCounterGauge(n, k, list.text[2]);
    return false;
  }
  CSurfaceFigure* figure = thread.host.LayerCounterFigure(n, k);
  if (!figure) return false;
  const int32_t a = TruncateToInt(list.number[2]);
  switch (code) {
    case kFontLoadCode:
      figure->Load(TruncateToInt(list.number[3]), list.text[2]);
      break;
    case kZeroFillCode:
      figure->zeroWidth = a;
      break;
    case kIntervalCode:
      figure->groupSize = a;
      figure->groupGap = TruncateToInt(list.number[3]);
      break;
    case kWidthCode:
      figure->cellWidth = a;
      break;
    case kMinusCode:
      figure->minusCell = a;
      break;
    case kPlusCode:
      figure->plusCell = a;
      break;
    case kSetCode:
      figure->SetValue(a);
      break;
    case kChangeCode:
      figure->CountTo(a);
      break;
    case kAddCode:
      Add(*figure, a);
      break;
    case kPositionCode:
      figure->offsetX = a;
      figure->offsetY = TruncateToInt(list.number[3]);
      break;
  }
  return false;
}
