// The host's side of the dotted layer statements: a layer's counters and their gauges, its mask,
// its screen filters and colour factors.
#include <string>

#include "adv/adv_script.h"
#include "adv/layers/adv_layer.h"
#include "display/surface.h"

namespace {

// layer_draw.cpp defines the same bit values again and tests them in filterBits, so a change here
// needs the same change there.
constexpr int32_t kFilterGauss = 1 << 0;
constexpr int32_t kFilterTrail = 1 << 4;
constexpr int32_t kFilterMonotone = 1 << 8;

void SwitchFilter(CAdvLayer& layer, int32_t bit, bool on) {
  if (on) {
    layer.filterBits |= bit;
  } else {
    layer.filterBits &= ~bit;
  }
}

// Null for a slot without a layer or for k outside 0..kLayerCounterCount - 1, so callers need one
// test. The pointer leads into the layer itself and dies with it.
LayerCounter* Counter(const CAdvScript& host, int32_t n, int32_t k) {
  CAdvLayer* layer = host.GetLayer(n);
  if (!layer || k < 0 || k >= kLayerCounterCount) return nullptr;
  return &layer->counters[static_cast<size_t>(k)];
}

}  // namespace

CSurfaceFigure* CAdvScript::LayerCounterFigure(int32_t n, int32_t k) {
  LayerCounter* counter = Counter(*this, n, k);
  return counter ? &counter->figure : nullptr;
}

bool CAdvScript::LoadLayerCounterGauge(int32_t n, int32_t k, const std::string& file) {
  LayerCounter* counter = Counter(*this, n, k);
  if (!counter) return false;
  auto* image = new CSurface();
  image->Load(false, false, true, file);
  // The counter owns its gauge image, so the previous one is freed here. DrawCounters shows the
  // gauge only once the counter's figure is loaded too.
  delete counter->gaugeImage;
  counter->gaugeImage = image;
  counter->gauge = true;
  return true;
}

CMask* CAdvScript::LayerMask(int32_t n) {
  CAdvLayer* layer = GetLayer(n);
  return layer ? &layer->mask : nullptr;
}

bool CAdvScript::LoadLayerMask(int32_t n, const std::string& file, float x, float y) {
  CAdvLayer* layer = GetLayer(n);
  if (!layer) return false;
  // Draw looks at the mask only when the layer has a work surface.
  layer->EnsureScreenSurface();
  layer->mask.Load(file);
  layer->mask.SetPosition(x, y);
  layer->maskFileName = file;
  return true;
}

bool CAdvScript::SetLayerGauss(int32_t n, bool on, float strength) {
  CAdvLayer* layer = GetLayer(n);
  if (!layer) return false;
  layer->EnsureScreenSurface();
  SwitchFilter(*layer, kFilterGauss, on);
  // Switching off clears only the bit; the last strength stays stored.
  if (on) layer->gaussStrength = strength;
  return true;
}

bool CAdvScript::SetLayerTrail(int32_t n, bool on, float keep) {
  CAdvLayer* layer = GetLayer(n);
  if (!layer) return false;
  layer->EnsureScreenSurface();
  SwitchFilter(*layer, kFilterTrail, on);
  // Draw covers the old picture with white at this strength, capped at 1: 0.5 gives a blend value
  // of 127.
  if (on) layer->trailKeep = keep;
  return true;
}

bool CAdvScript::SetLayerMonotone(int32_t n, float cr, float cb) {
  CAdvLayer* layer = GetLayer(n);
  if (!layer) return false;
  layer->EnsureScreenSurface();
  // This call only ever sets the bit; new factors replace the old ones.
  SwitchFilter(*layer, kFilterMonotone, true);
  layer->monoCr = cr;
  layer->monoCb = cb;
  return true;
}

bool CAdvScript::SetLayerColour(int32_t n, float red, float green, float blue) {
  CAdvLayer* layer = GetLayer(n);
  if (!layer) return false;
  // DrawSprites multiplies these factors by the tint from the save record, so no work surface is
  // needed.
  layer->colourR = red;
  layer->colourG = green;
  layer->colourB = blue;
  return true;
}
