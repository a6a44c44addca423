#include "adv/effects/synesthesia_glass.h"

#include <algorithm>

#include "adv/effects/ghost_line.h"
#include "adv/effects/glass_save_block.h"
#include "base/float_to_int.h"
#include "base/rand.h"
#include "base/sine_table.h"
#include "display/blend_mode.h"
#include "display/particle/effect_host.h"
#include "display/screen_host.h"
#include "display/surface.h"
#include "kit/draw.h"
#include "kit/filter.h"
#include "kit/graph.h"
#include "settings/global_config.h"

namespace {

// Darker picture points (rounded luminance below this) turn black, the others the tint.
constexpr int kTwoColourThreshold = 100;
constexpr int32_t kStripHeight = 4;

int32_t StepToward(int32_t current, int32_t target) {
  if (current < target) return current + 1;
  if (current > target) return current - 1;
  return current;
}

// Targets are not clamped, so the colour shown may run past a channel's range; the kit takes
// each channel within it.
unsigned int KitColour(int32_t r, int32_t g, int32_t b) {
  return GetColor(std::clamp(r, 0, 255), std::clamp(g, 0, 255), std::clamp(b, 0, 255));
}

// Full opacity from 1 up; nothing below 0.
int32_t AlphaOf(float a) {
  return TruncateToInt(std::min(1.0f, a) * 255.0f, 255);
}

int32_t EffectMode() {
  return g_globalConfig != nullptr ? g_globalConfig->GetEffectMode() : 3;
}

bool SystemScreenOpen() {
  return g_effectHost.systemScreenOpen != nullptr && *g_effectHost.systemScreenOpen != 0;
}

// The picture under the glass in `capture`, its darker points black and the others `tint`. While
// the draw screen has no offset and the size of the graph kept from the last frame, the filter
// reads the screen and writes that graph in one pass; otherwise the screen is captured afresh
// and filtered in place. Both give the same pixels.
void CaptureTwoColour(CSurface& capture, unsigned int tint) {
  const int screen = GetDrawScreen();
  int width = 0;
  int height = 0;
  if (capture.graph != -1 && DrawOffsetX() == 0 && DrawOffsetY() == 0 &&
      GetGraphSize(screen, &width, &height) == 0 && width == capture.width &&
      height == capture.height &&
      GraphFilterBlt(screen, capture.graph, kGraphFilterTwoColor, kTwoColourThreshold, 0x000000u,
                     255, tint, 255) == 0) {
    return;
  }
  capture.CaptureScreen();
  GraphFilter(capture.graph, kGraphFilterTwoColor, kTwoColourThreshold, 0x000000u, 255, tint, 255);
}

}  // namespace

CAdvEffectSynesthesiaGlass::CAdvEffectSynesthesiaGlass() : Task() {
  kind = kGlassEffectKind;
  SetPriority(kGlassEffectPriority);
}

CAdvEffectSynesthesiaGlass::~CAdvEffectSynesthesiaGlass() {
  if (g_glassSaveBlock != nullptr) g_glassSaveBlock->present = 0;
  capture.Release();
}

void CAdvEffectSynesthesiaGlass::SetColor(int32_t r, int32_t g, int32_t b) {
  targetR = r;
  targetG = g;
  targetB = b;
  if (g_glassSaveBlock == nullptr) return;
  g_glassSaveBlock->colourR = r;
  g_glassSaveBlock->colourB = b;
  g_glassSaveBlock->colourG = g;
}

void CAdvEffectSynesthesiaGlass::SetStrength(float value) {
  strength = value;
  if (g_glassSaveBlock != nullptr) g_glassSaveBlock->strength = value;
}

void CAdvEffectSynesthesiaGlass::Update() {
  if (SystemScreenOpen()) return;
  int32_t width = 0;
  int32_t height = 0;
  LogicalScreenSize(&width, &height);
  // No trace line this frame when the task heap has no room; the glass goes on.
  new CAdvEffectGhostLine(0.0f, static_cast<float>(sweepY + 2), static_cast<float>(width),
                          static_cast<float>(sweepY + 3), GetPriority() + 0.2f);
  sweepY += 4;
  if (sweepY > height) sweepY = 0;
  currentR = StepToward(currentR, targetR);
  currentG = StepToward(currentG, targetG);
  currentB = StepToward(currentB, targetB);
  ++wavePhase;
}

void CAdvEffectSynesthesiaGlass::Draw() {
  if (EffectMode() <= 2) {
    const float a = strength / 1.5f;
    if (a > 0.0f) DrawTint(a);
    return;
  }
  DrawWave();
}

void CAdvEffectSynesthesiaGlass::DrawTint(float alpha) const {
  int32_t width = 0;
  int32_t height = 0;
  LogicalScreenSize(&width, &height);
  SetBlendMode(0, AlphaOf(alpha));
  const int32_t ox = DrawOffsetX();
  const int32_t oy = DrawOffsetY();
  DrawBox(ox, oy, ox + width, oy + height, KitColour(currentR, currentG, currentB), 1);
}

void CAdvEffectSynesthesiaGlass::DrawWave() {
  CaptureTwoColour(capture, KitColour(currentR, currentG, currentB));
  if (strength > 0.0f) DrawTint(strength);

  int32_t width = 0;
  int32_t height = 0;
  LogicalScreenSize(&width, &height);
  CRand& rand = EffectRand();
  const int32_t w = capture.width;
  for (int32_t y = 0; y < height; y += kStripHeight) {
    const float s = 8.0f * SineLookup(static_cast<float>(wavePhase + y) / 64.0f);
    int32_t left = TruncateToInt(s, kDrawLimit);
    int32_t right = TruncateToInt(static_cast<float>(w) + s, kDrawLimit);
    // Now and then a strip jolts up to 8 dots either way.
    if (rand.Next() % 17 == 0) {
      const int32_t jolt = static_cast<int32_t>(rand.Next() % 17) - 8;
      left += jolt;
      right += jolt;
    }
    const SurfaceRect source{0, y, w, y + kStripHeight};
    capture.DrawRect({left, y, right, y + kStripHeight}, &source, strength, 0);
  }
}
