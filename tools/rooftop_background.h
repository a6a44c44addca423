// The sample story's background, drawn with the kit and written into a data folder:
//   bg/night.png     the whole screen (1280 x 720): the town at night seen from the station
//                    building's roof, its fence with the pinwheel's stick tied to it, and the
//                    roof's floor
//   bg/pinwheel.png  the pinwheel's wheel alone, smaller than the source's, its hub at the
//                    picture's centre
// The story loads the background as layer 0, centred on the camera, so its dots land on the same
// screen dots, and the wheel on a layer of its own at (368, -112) from the camera centre (the
// foot's x - 640, its y - kWheelHeight - 360), which puts the hub on the top of the stick; the
// layer turns the wheel about its hub.
// The places below are what the tests read the screen at.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <system_error>

#include "asset_drawing.h"
#include "kit/graph.h"
#include "night_scene.h"

namespace rooftop_background {

inline constexpr int kWidth = 1280, kHeight = 720;
// The fence: posts every 44 dots, an upper rail and a lower rail, from kFenceTop to the floor.
inline constexpr int kFenceTop = 420, kFloorTop = 480;
inline constexpr int kPostSpacing = 44, kPostWidth = 5;
inline constexpr int kUpperRailBottom = kFenceTop + 6;
// The roof's floor, one flat colour below the fence with a seam every 96 dots across.
inline constexpr unsigned kFloor = 0x12262F;  // (18, 38, 47)
inline constexpr int kSeamSpacing = 96, kSeamWidth = 2;
inline constexpr unsigned kSeam = 0x1A3440;
// The pinwheel's foot on the fence, at the right of the scene: its wheel turns between Sota,
// the second of two characters (centred at two thirds of the screen's width), and the money
// panel the engine draws from x 1080 (widget_gauges_assets.h).
inline constexpr int kPinwheelFootX = 1008, kPinwheelFootY = 468;
// The wheel's picture: kWheelSize dots square, the source's wheel drawn kWheelScale times its
// size (a wheel of about 58 dots' reach), with its hub at the centre.
inline constexpr int kWheelSize = 116;
inline constexpr float kWheelScale =
    static_cast<float>(kWheelSize) / (night_scene::kWheelRight - night_scene::kWheelLeft);

// A fixed sequence of numbers, so every run draws the same town.
struct Dice {
  uint32_t state;
  int Roll(int below) {
    state = state * 1664525u + 1013904223u;
    return static_cast<int>((state >> 8) % static_cast<uint32_t>(below));
  }
};

// Rows of dark buildings along the horizon, a few of their windows lit.
inline void DrawTown() {
  Dice dice{20261213u};
  for (int x = -20; x < kWidth;) {
    const int width = 50 + dice.Roll(90);
    const int top = 300 + dice.Roll(120);
    const unsigned body = dice.Roll(2) == 0 ? 0x0A1C26 : 0x0D2430;
    Box(x, top, x + width - 4, kFloorTop, body);
    for (int wy = top + 12; wy < kFloorTop - 16; wy += 22) {
      for (int wx = x + 8; wx < x + width - 16; wx += 16) {
        if (dice.Roll(5) == 0) Box(wx, wy, wx + 7, wy + 10, night_scene::kSun, 150);
      }
    }
    x += width;
  }
}

// The roof's fence in front of the town: posts and two rails.
inline void DrawFence() {
  for (int x = 0; x < kWidth; x += kPostSpacing)
    Box(x, kFenceTop, x + kPostWidth, kFloorTop, kDeep);
  Box(0, kFenceTop, kWidth, kUpperRailBottom, kDeep);
  Box(0, kFenceTop + 34, kWidth, kFenceTop + 38, kDeep);
}

// The floor the two stand on: flat, with its seams.
inline void DrawFloor() {
  Box(0, kFloorTop, kWidth, kHeight, kFloor);
  for (int x = kSeamSpacing; x < kWidth; x += kSeamSpacing) {
    Box(x, kFloorTop, x + kSeamWidth, kHeight, kSeam);
  }
}

// The pinwheel's stick standing on the fence, cut from the source picture.
inline void DrawPinwheelStick(int screen) {
  namespace ns = night_scene;
  const int source = ns::DrawPinwheelSource();
  SetDrawScreen(screen);
  SetDrawBlendMode(kBlendPremulAlpha, 255);
  DrawRectGraph(kPinwheelFootX - ns::kStickOriginX, kPinwheelFootY - ns::kStickOriginY,
                ns::kStickLeft, ns::kStickTop, ns::kStickRight - ns::kStickLeft,
                ns::kStickBottom - ns::kStickTop, source, 1);
  DeleteGraph(source);
}

inline int DrawBackground() {
  const int screen = night_scene::DrawBackdrop();
  DrawTown();
  DrawFloor();
  DrawFence();
  DrawPinwheelStick(screen);
  return screen;
}

// The wheel alone, its hub at the centre.
inline int DrawWheel() {
  static_assert(kWheelSize % 2 == 0, "the layer turns about the picture's centre: the hub");
  const int screen = BeginImage(kWheelSize, kWheelSize);
  night_scene::DrawWheel(kWheelSize / 2, kWheelSize / 2, kWheelScale);
  return screen;
}

// Writes bg/night.png and bg/pinwheel.png under `dataFolder`; false (with the cause in `error`)
// when one cannot be written. The kit's draw screen is put back.
inline bool WritePictures(const std::filesystem::path& dataFolder, std::string& error) {
  const DrawnPicture pictures[] = {{"night.png", DrawBackground}, {"pinwheel.png", DrawWheel}};
  return ::WritePictures(dataFolder / "bg", pictures, error);
}

}  // namespace rooftop_background
