// The night scene the sample's pictures are drawn from: the sky over the town, washed from night
// to deep teal with a few soft lights, and the pinwheel's parts (its stick and its wheel of four
// curled vanes, side by side on one picture).
#pragma once

#include <cmath>

#include "asset_drawing.h"
#include "kit/graph.h"

namespace night_scene {

inline constexpr unsigned kNight = 0x0E2530;  // (14, 37, 48)
inline constexpr unsigned kCoral = 0xE76F51;
inline constexpr unsigned kSun = 0xF4A261;
inline constexpr unsigned kTeal = 0x2A9D8F;
inline constexpr unsigned kCream = 0xFFF3C4;  // (255, 243, 196), the wheel's hub
inline constexpr unsigned kWood = 0xE9D8A6;

// The pinwheel's source image: the stick in (0, 0)-(32, 256), the wheel in (40, 32)-(232, 224).
inline constexpr int kStickLeft = 0, kStickTop = 0, kStickRight = 32, kStickBottom = 256;
inline constexpr int kWheelLeft = 40, kWheelTop = 32, kWheelRight = 232, kWheelBottom = 224;
// The stick turns about the foot of its rod; the wheel about its hub.
inline constexpr int kStickOriginX = 16, kStickOriginY = 244;
inline constexpr int kWheelOriginX = 96, kWheelOriginY = 96;
// The hub's radius in dots, and where the hub sits above the stick's origin.
inline constexpr int kHubRadius = 15;
inline constexpr int kWheelHeight = 220;

// A vertical wash from night to deep teal, with a few soft lights.
inline int DrawBackdrop() {
  const int width = 1280, height = 720;
  const int screen = BeginImage(width, height);
  for (int y = 0; y < height; ++y) {
    const float t = static_cast<float>(y) / (height - 1);
    auto mix = [t](int from, int to) { return static_cast<int>(from + (to - from) * t + 0.5f); };
    Box(0, y, width, y + 1, GetColor(mix(12, 24), mix(30, 66), mix(42, 82)));
  }
  struct Light {
    float x, y, radius;
    int alpha;
  };
  const Light lights[] = {{180, 140, 120, 18}, {1110, 110, 90, 22}, {980, 560, 160, 14},
                          {320, 600, 100, 16}, {640, 360, 300, 10}, {1200, 420, 60, 20}};
  // Many faint discs shrinking to the centre make a light that fades out without visible rings.
  for (const Light& l : lights) {
    for (int ring = 0; ring < 24; ++ring) {
      Circle(l.x, l.y, l.radius * (1.0f - ring * 0.035f), kInk, l.alpha / 3);
    }
  }
  return screen;
}

// The wheel of four curled vanes about its hub at (cx, cy), `scale` times the source's size.
inline void DrawWheel(float cx, float cy, float scale) {
  const unsigned vanes[4] = {kCoral, kInk, kSun, kTeal};
  for (int v = 0; v < 4; ++v) {
    const float base = 1.5707963f * v;
    // A vane is a run of discs growing along a curl away from the hub.
    for (int j = 0; j <= 40; ++j) {
      const float t = j / 40.0f;
      const float angle = base + 1.0f * t, distance = (14.0f + 54.0f * t) * scale;
      Circle(cx + distance * std::cos(angle), cy + distance * std::sin(angle),
             (7.0f + 20.0f * t) * scale, vanes[v], 255);
    }
    // A lighter fold along the vane's inner edge.
    for (int j = 0; j <= 30; ++j) {
      const float t = j / 30.0f;
      const float angle = base + 0.25f + 0.8f * t, distance = (16.0f + 48.0f * t) * scale;
      Circle(cx + distance * std::cos(angle), cy + distance * std::sin(angle),
             (3.0f + 8.0f * t) * scale, kWhite, 60);
    }
  }
  Circle(cx, cy, (kHubRadius + 3) * scale, kNight, 255);
  Circle(cx, cy, kHubRadius * scale, kCream, 255);
}

// The stick (a rod with a knob at its foot) and, beside it, a wheel of four curled vanes.
inline int DrawPinwheelSource() {
  const int screen = BeginImage(256, 256);
  const float rodX = kStickOriginX;
  Stroke(rodX + 2, 22, rodX + 2, kStickOriginY, 10, kNight);
  Stroke(rodX, 20, rodX, kStickOriginY - 2, 10, kWood);
  Circle(rodX, kStickOriginY, 10, kSun, 255);

  DrawWheel(kWheelLeft + kWheelOriginX, kWheelTop + kWheelOriginY, 1.0f);
  return screen;
}

}  // namespace night_scene
