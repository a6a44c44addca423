// The draw state: blend mode and parameter, brightness, draw area and sampling mode.
#include <algorithm>

#include "kit/draw.h"
#include "kit/draw/graph_store.h"
#include "kit/system/call_log.h"

namespace {

// Saturates instead of failing or wrapping, so -5 becomes 0 and 300 becomes 255. The setters store
// the result, and the getters hand back the clamped value, not the one passed in.
int ClampByte(int v) {
  return std::clamp(v, 0, 255);
}

bool KnownBlendMode(int mode) {
  switch (mode) {
    case kBlendNone:
    case kBlendAlpha:
    case kBlendMultiplyAlpha:
    case kBlendPremulAlpha:
    case kBlendPremulAdd:
    case kBlendPremulSub:
    case kBlendPremulInvSrc:
      return true;
    default:
      return false;
  }
}

}  // namespace

int SetDrawBlendMode(int mode, int param) {
  KitLogCall(KitCall::SetDrawBlendMode, {double(mode), double(param)});
  // Tested before the state is touched, so a refused mode leaves the old mode and parameter both
  // in force. A parameter out of range is clamped, not refused.
  if (!KnownBlendMode(mode)) return -1;
  DrawState& state = CurrentDrawState();
  state.blendMode = mode;
  state.blendParam = ClampByte(param);
  return 0;
}

int GetDrawBlendMode(int* mode, int* param) {
  const DrawState& state = CurrentDrawState();
  if (mode) *mode = state.blendMode;
  if (param) *param = state.blendParam;
  return 0;
}

int SetDrawBright(int r, int g, int b) {
  KitLogCall(KitCall::SetDrawBright, {double(r), double(g), double(b)});
  DrawState& state = CurrentDrawState();
  state.brightR = ClampByte(r);
  state.brightG = ClampByte(g);
  state.brightB = ClampByte(b);
  return 0;
}

int GetDrawBright(int* r, int* g, int* b) {
  const DrawState& state = CurrentDrawState();
  if (r) *r = state.brightR;
  if (g) *g = state.brightG;
  if (b) *b = state.brightB;
  return 0;
}

int SetDrawArea(int left, int top, int right, int bottom) {
  KitLogCall(KitCall::SetDrawArea, {double(left), double(top), double(right), double(bottom)});
  DrawState& state = CurrentDrawState();
  const Graph* target = CurrentTarget();
  // Without a target both limits are 0, so the area collapses to empty and the call still returns
  // 0.
  const int width = target ? target->width : 0;
  const int height = target ? target->height : 0;
  KitRect area;
  area.left = std::clamp(left, 0, width);
  area.top = std::clamp(top, 0, height);
  // Clamping from the new left edge keeps right >= left, and left <= width keeps the clamp's
  // bounds in order. On a 640 wide target, left 700 and right 100 both become 640: an empty area,
  // never an inverted one.
  area.right = std::clamp(right, area.left, width);
  area.bottom = std::clamp(bottom, area.top, height);
  state.area = area;
  return 0;
}

int GetDrawArea(KitRect* rect) {
  if (!rect) return -1;
  *rect = CurrentDrawState().area;
  return 0;
}

int SetDrawMode(int mode) {
  KitLogCall(KitCall::SetDrawMode, {double(mode)});
  if (mode != kDrawNearest && mode != kDrawBilinear) return -1;
  CurrentDrawState().drawMode = mode;
  return 0;
}

int GetDrawMode() {
  return CurrentDrawState().drawMode;
}

// Packs 0xRRGGBB with the top byte 0: (255, 128, 0) gives 0xFF8000.
unsigned int GetColor(int r, int g, int b) {
  return (static_cast<unsigned>(ClampByte(r)) << 16) | (static_cast<unsigned>(ClampByte(g)) << 8) |
         static_cast<unsigned>(ClampByte(b));
}
