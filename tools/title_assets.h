// The sample game's title pictures and its pinwheel sprite, drawn with the kit and written into a
// data folder:
//   title/backdrop.png   the screen's background (1280 x 720)
//   title/logo.png       the game's logo
//   title/digits.png     ten digit cells 0-9 in a row, for a number display
//   title/pinwheel.ssf   the sprite profile: one source image, one motion
//   title/pinwheel.png   its source image: the stick and the wheel side by side
//   title/pinwheel.ssad  its motion: the stick sways and drifts, the wheel rides on its top and
//                        spins on its own
//   title/rule.png       the rule picture the screen appears through: a grey sweep from the
//                        top-left (dark, wiped first) to the bottom-right, its edge in waves
// and the controls of title_controls.h.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "asset_drawing.h"
#include "base/log.h"
#include "display/motion/motion_file.h"
#include "motion_file_writer.h"
#include "title_controls.h"

namespace title_assets {

inline constexpr unsigned kNight = 0x0E2530;  // (14, 37, 48)
inline constexpr unsigned kCoral = 0xE76F51;
inline constexpr unsigned kSun = 0xF4A261;
inline constexpr unsigned kTeal = 0x2A9D8F;
inline constexpr unsigned kCream = 0xFFF3C4;  // (255, 243, 196), the wheel's hub
inline constexpr unsigned kWood = 0xE9D8A6;

// Digit cells of the strip.
inline constexpr int kDigitWidth = 48;
inline constexpr int kDigitHeight = 80;

// The logo's size and one dot of its solid white "k" stem.
inline constexpr int kLogoWidth = 560;
inline constexpr int kLogoHeight = 200;
inline constexpr int kLogoStemX = 135;
inline constexpr int kLogoStemY = 90;

// The pinwheel's source image: the stick in (0, 0)-(32, 256), the wheel in (40, 32)-(232, 224).
inline constexpr int kStickLeft = 0, kStickTop = 0, kStickRight = 32, kStickBottom = 256;
inline constexpr int kWheelLeft = 40, kWheelTop = 32, kWheelRight = 232, kWheelBottom = 224;
// The stick turns about the foot of its rod; the wheel about its hub.
inline constexpr int kStickOriginX = 16, kStickOriginY = 244;
inline constexpr int kWheelOriginX = 96, kWheelOriginY = 96;
// The hub's radius in dots, and where the hub sits above the stick's origin.
inline constexpr int kHubRadius = 15;
inline constexpr int kWheelHeight = 220;

// The motion: 30 frames per second; frame 50 is tick 100, where every sprite motion loops, so
// the last frame repeats the first. Thousandths of a radian and of a dot.
inline constexpr int32_t kMotionLastFrame = 50;
inline constexpr int32_t kSwayAngle = 220;  // the stick leans from -0.22 to +0.22 rad and back
inline constexpr int32_t kSwayX = 14000;    // while its foot drifts from -14 to +14 dots
inline constexpr int32_t kBobY = -6000;     // and rises 6 dots twice per loop
// The wheel's own turn per loop: a whole turn, so the loop is seamless.
inline constexpr int32_t kWheelTurn = 6283;

// A smooth step from this key's value to the next one's: Hermite with tangent targets equal to
// the two values.
inline MotionValueKeyWords Ease(int32_t frame, int32_t value, int32_t nextValue) {
  return {frame, value, 2, {0, value, 0, nextValue}};
}

inline std::vector<uint8_t> PinwheelMotion() {
  MotionHeader header;
  header.version = kMotionMinVersion;
  header.lastFrame = kMotionLastFrame;
  header.partCount = 3;
  header.framesPerSecond = 30;
  header.divisor = 1000;
  const int32_t half = kMotionLastFrame / 2;
  MotionFileWriter w(header);
  w.Part(1, -1, -1).Name("root").Chunk("CHID", {1, 0});
  // The stick: no parent, so its own tracks place it.
  w.Part(0, 0, -1).Name("stick").Chunk("PCID", {0});
  w.Chunk("AREA", {kStickLeft, kStickTop, kStickRight, kStickBottom});
  w.Chunk("ORGX", {kStickOriginX}).Chunk("ORGY", {kStickOriginY}).Chunk("CHID", {1, 1});
  w.ValueTrack("ANGL", 0, 0,
               {Ease(0, -kSwayAngle, kSwayAngle), Ease(half, kSwayAngle, -kSwayAngle),
                Ease(kMotionLastFrame, -kSwayAngle, -kSwayAngle)});
  w.ValueTrack("POSX", 0, 0,
               {Ease(0, -kSwayX, kSwayX), Ease(half, kSwayX, -kSwayX),
                Ease(kMotionLastFrame, -kSwayX, -kSwayX)});
  w.ValueTrack("POSY", 0, 0,
               {Ease(0, 0, kBobY), Ease(half / 2, kBobY, 0), Ease(half, 0, kBobY),
                Ease(half + half / 2, kBobY, 0), Ease(kMotionLastFrame, 0, 0)});
  // The wheel: a child of the stick that passes its own attribute words on (SUCD), taking the
  // stick's position, turn, scale and alpha whole, and spinning on its own.
  w.Part(0, 1, 0).Name("wheel").Chunk("PCID", {0});
  w.Chunk("AREA", {kWheelLeft, kWheelTop, kWheelRight, kWheelBottom});
  w.Chunk("ORGX", {kWheelOriginX}).Chunk("ORGY", {kWheelOriginY}).Chunk("CHID", {0});
  w.Chunk("SUCD", {1});
  w.ValueTrack("POSX", 1, 10000, {{0, 0, 0, {}}});
  w.ValueTrack("POSY", 1, 10000, {{0, -kWheelHeight * 1000, 0, {}}});
  w.ValueTrack("ANGL", 1, 10000, {{0, 0, 1, {}}, {kMotionLastFrame, kWheelTurn, 0, {}}});
  for (const char* tag : {"SCAX", "SCAY", "TRAN"}) w.ValueTrack(tag, 1, 10000, {});
  return w.bytes;
}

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
  // A lighter ground line near the bottom.
  Box(0, 664, width, 666, kInk, 60);
  return screen;
}

// "kuv" in round strokes over a drop shadow, with the engine's three dots and bar below.
inline int DrawLogo() {
  const int screen = BeginImage(kLogoWidth, kLogoHeight);
  const float stroke = 26.0f;
  auto word = [&](float dx, float dy, unsigned colour) {
    const float x = kLogoStemX + dx, y = dy;
    // k
    Stroke(x, 24 + y, x, 134 + y, stroke, colour);
    Stroke(x + 8, 100 + y, x + 70, 54 + y, stroke, colour);
    Stroke(x + 34, 86 + y, x + 74, 134 + y, stroke, colour);
    // u: two stems joined by a half circle
    const float ux = x + 134, uy = 100 + y, ur = 36;
    Stroke(ux - ur, 54 + y, ux - ur, uy, stroke, colour);
    Stroke(ux + ur, 54 + y, ux + ur, 134 + y, stroke, colour);
    for (int i = 0; i < 16; ++i) {
      const float a0 = 3.14159265f * i / 16, a1 = 3.14159265f * (i + 1) / 16;
      Stroke(ux - ur * std::cos(a0), uy + ur * std::sin(a0), ux - ur * std::cos(a1),
             uy + ur * std::sin(a1), stroke, colour);
    }
    // v
    Stroke(x + 214, 54 + y, x + 252, 134 + y, stroke, colour);
    Stroke(x + 252, 134 + y, x + 290, 54 + y, stroke, colour);
  };
  word(5, 7, kNight);
  word(0, 0, kWhite);
  // The three dots and the bar, centred under the word.
  for (int i = 0; i < 3; ++i) Circle(176.0f + i * 30.0f, 178.0f, 10.0f, i == 1 ? kInk : kSun, 255);
  Stroke(264, 178, 384, 178, 12, kInk);
  return screen;
}

// A seven-segment digit with round ends in cell `digit` of the strip, over a soft shadow.
inline void DrawDigit(int digit, float dx, float dy, unsigned colour) {
  // Segments a (top), b, c (right), d (bottom), e, f (left), g (middle).
  static const char* const kSegments[10] = {"abcdef", "bc",     "abdeg", "abcdg",   "bcfg",
                                            "acdfg",  "acdefg", "abc",   "abcdefg", "abcdfg"};
  // Each segment's ends as (column, row) pairs: columns 0 left, 1 right; rows 0 top, 1 middle,
  // 2 bottom.
  static const int kEnds[7][4] = {{0, 0, 1, 0}, {1, 0, 1, 1}, {1, 1, 1, 2}, {0, 2, 1, 2},
                                  {0, 1, 0, 2}, {0, 0, 0, 1}, {0, 1, 1, 1}};
  // A 1 stands in the middle of its cell rather than at its right edge.
  const float shift = digit == 1 ? -11.0f : 0.0f;
  const float columns[2] = {digit * kDigitWidth + dx + 13 + shift,
                            digit * kDigitWidth + dx + 35 + shift};
  const float rows[3] = {dy + 12, dy + 40, dy + 68};
  for (const char* s = kSegments[digit]; *s; ++s) {
    const int* e = kEnds[*s - 'a'];
    Stroke(columns[e[0]], rows[e[1]], columns[e[2]], rows[e[3]], 9.0f, colour);
  }
}

inline int DrawDigits() {
  const int screen = BeginImage(kDigitWidth * 10, kDigitHeight);
  for (int digit = 0; digit < 10; ++digit) DrawDigit(digit, 2, 3, kNight);
  for (int digit = 0; digit < 10; ++digit) DrawDigit(digit, 0, 0, kWhite);
  return screen;
}

// The stick (a rod with a knob at its foot) and, beside it, a wheel of four curled vanes.
inline int DrawPinwheelSource() {
  const int screen = BeginImage(256, 256);
  const float rodX = kStickOriginX;
  Stroke(rodX + 2, 22, rodX + 2, kStickOriginY, 10, kNight);
  Stroke(rodX, 20, rodX, kStickOriginY - 2, 10, kWood);
  Circle(rodX, kStickOriginY, 10, kSun, 255);

  const float cx = kWheelLeft + kWheelOriginX, cy = kWheelTop + kWheelOriginY;
  const unsigned vanes[4] = {kCoral, kInk, kSun, kTeal};
  for (int v = 0; v < 4; ++v) {
    const float base = 1.5707963f * v;
    // A vane is a run of discs growing along a curl away from the hub.
    for (int j = 0; j <= 40; ++j) {
      const float t = j / 40.0f;
      const float angle = base + 1.0f * t, distance = 14.0f + 54.0f * t;
      Circle(cx + distance * std::cos(angle), cy + distance * std::sin(angle), 7.0f + 20.0f * t,
             vanes[v], 255);
    }
    // A lighter fold along the vane's inner edge.
    for (int j = 0; j <= 30; ++j) {
      const float t = j / 30.0f;
      const float angle = base + 0.25f + 0.8f * t, distance = 16.0f + 48.0f * t;
      Circle(cx + distance * std::cos(angle), cy + distance * std::sin(angle), 3.0f + 8.0f * t,
             kWhite, 60);
    }
  }
  Circle(cx, cy, kHubRadius + 3, kNight, 255);
  Circle(cx, cy, kHubRadius, kCream, 255);
  return screen;
}

// The rule's grey level at (x, y) of its 1280 x 720: mostly the distance along the diagonal, with
// a ripple across it so the wiping edge runs in waves.
inline int RuleLevel(int x, int y) {
  const double along = (x / 1279.0) * 0.62 + (y / 719.0) * 0.38;
  const double ripple = 0.035 * std::sin(x / 31.0 + y / 47.0) + 0.02 * std::sin(y / 13.0);
  const double v = std::clamp((along + ripple - 0.03) / 0.97, 0.0, 1.0);
  return static_cast<int>(v * 255.0 + 0.5);
}

inline bool WriteRule(const std::filesystem::path& path) {
  const int width = 1280, height = 720;
  std::vector<png_byte> pixels(static_cast<size_t>(width) * height * 4);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      png_byte* p = &pixels[(static_cast<size_t>(y) * width + x) * 4];
      p[0] = p[1] = p[2] = static_cast<png_byte>(RuleLevel(x, y));
      p[3] = 255;
    }
  }
  return WritePixelsPng(width, height, pixels, path);
}

inline const char kProfile[] =
    "[Source]\r\n"
    "list_max=1\r\n"
    "1=pinwheel.png\r\n"
    "[Motion]\r\n"
    "list_max=1\r\n"
    "1=pinwheel.ssad\r\n";

// Writes every title file into `dataFolder`/title; false (with the cause in `error`) when one
// cannot be written or the motion does not read back cleanly. The kit's draw screen is put back.
inline bool WriteTitleAssets(const std::filesystem::path& dataFolder, std::string& error) {
  const std::filesystem::path folder = dataFolder / "title";
  std::error_code made;
  std::filesystem::create_directories(folder, made);
  if (made) {
    error = "cannot make " + folder.string();
    return false;
  }
  const int previousScreen = GetDrawScreen();
  struct Image {
    const char* name;
    int (*draw)();
  };
  std::vector<Image> images = {{"backdrop.png", DrawBackdrop},
                               {"logo.png", DrawLogo},
                               {"digits.png", DrawDigits},
                               {"pinwheel.png", DrawPinwheelSource}};
  for (const title_controls::ControlImage& control : title_controls::kControlImages) {
    images.push_back({control.name, control.draw});
  }
  bool ok = true;
  for (const Image& image : images) {
    const int screen = image.draw();
    if (!WritePng(screen, folder / image.name)) {
      error = "cannot write " + (folder / image.name).string();
      ok = false;
    }
    DeleteGraph(screen);
  }
  SetDrawScreen(previousScreen);
  SetDrawBlendMode(kBlendNone, 255);
  if (!ok) return false;

  const std::vector<uint8_t> motion = PinwheelMotion();
  // The engine's own reader must take the motion without a word in the log.
  const std::string logBefore = g_pendingLogText;
  const bool readable = ParseMotionData(motion.data(), motion.size(), "pinwheel.ssad") != nullptr;
  const bool quiet = g_pendingLogText == logBefore;
  g_pendingLogText = logBefore;
  if (!readable || !quiet) {
    error = "the pinwheel motion does not read back cleanly";
    return false;
  }
  if (!WriteRule(folder / "rule.png")) {
    error = "cannot write " + (folder / "rule.png").string();
    return false;
  }
  if (!WriteFileReplacing(folder / "pinwheel.ssad", motion.data(), motion.size()) ||
      !WriteFileReplacing(folder / "pinwheel.ssf", kProfile, sizeof(kProfile) - 1)) {
    error = "cannot write the pinwheel sprite into " + folder.string();
    return false;
  }
  return true;
}

}  // namespace title_assets
