// The sample's title: a skeleton of the pinwheel (a stick and a wheel on two bones, their
// pictures on one atlas page) whose "spin" animation turns the wheel twice and sways the stick
// (the stick leans toward a target bone through an IK constraint; the target swings from side to
// side), and the title picture behind it (the night sky, the title card and the line asking for a
// click). Written into <data folder>/title as pinwheel.png, pinwheel.atlas, pinwheel.json and
// title.png.
#pragma once

#include <filesystem>
#include <string>

#include "asset_drawing.h"
#include "kit/graph.h"
#include "night_scene.h"
#include "title_card.h"

namespace title_skeleton {

inline constexpr char kPrompt[] = "クリックしてはじめる";
inline constexpr int kPromptY = 600;
inline constexpr int kPromptSize = 32;
// The stick aims at a target this far above the foot, which swings this far to either side.
inline constexpr int kAimHeight = 300;
inline constexpr int kAimSwing = 40;

// The atlas page is the pinwheel's source picture; its two regions are the stick and the wheel.
inline std::string AtlasText() {
  namespace ns = night_scene;
  const auto region = [](const char* name, int x, int y, int width, int height) {
    return std::string(name) + "\n  rotate: false\n  xy: " + std::to_string(x) + ", " +
           std::to_string(y) + "\n  size: " + std::to_string(width) + ", " +
           std::to_string(height) + "\n  orig: " + std::to_string(width) + ", " +
           std::to_string(height) + "\n  offset: 0, 0\n  index: -1\n";
  };
  return "\npinwheel.png\nsize: 256,256\nformat: RGBA8888\nfilter: Linear,Linear\nrepeat: none\n" +
         region("stick", ns::kStickLeft, ns::kStickTop, ns::kStickRight - ns::kStickLeft,
                ns::kStickBottom - ns::kStickTop) +
         region("wheel", ns::kWheelLeft, ns::kWheelTop, ns::kWheelRight - ns::kWheelLeft,
                ns::kWheelBottom - ns::kWheelTop);
}

// The root stands at the stick's foot. Skeleton coordinates grow upward: the stick's bone points
// up (its picture turned back upright), the wheel's bone sits at the hub's height along it, and
// the "aim" bone above is the target the stick leans toward.
inline std::string SkeletonJson() {
  namespace ns = night_scene;
  const int stickWidth = ns::kStickRight - ns::kStickLeft;
  const int stickHeight = ns::kStickBottom - ns::kStickTop;
  const int stickCentreAbove = ns::kStickOriginY - stickHeight / 2;
  const int wheelSize = ns::kWheelRight - ns::kWheelLeft;
  std::string spin;
  for (int quarter = 0; quarter <= 8; ++quarter) {
    spin += std::string(quarter ? "," : "") + "{\"time\":" + std::to_string(quarter * 0.25) +
            ",\"angle\":" + std::to_string(-90 * quarter) + "}";
  }
  // The target eases out to one side, back, to the other side and back over the two seconds.
  std::string swing;
  const int sides[5] = {0, kAimSwing, 0, -kAimSwing, 0};
  for (int i = 0; i < 5; ++i) {
    swing += std::string(i ? "," : "") + "{\"time\":" + std::to_string(i * 0.5) +
             ",\"x\":" + std::to_string(sides[i]) +
             (i < 4 ? ",\"curve\":0.25,\"c2\":0,\"c3\":0.75,\"c4\":1}" : "}");
  }
  return R"({"skeleton":{"spine":"3.8.99","width":)" + std::to_string(wheelSize) + R"(,"height":)" +
         std::to_string(ns::kWheelHeight + wheelSize / 2) + R"(},
"bones":[{"name":"root"},
         {"name":"stick","parent":"root","rotation":90,"length":)" +
         std::to_string(ns::kWheelHeight) + R"(},
         {"name":"wheel","parent":"stick","x":)" +
         std::to_string(ns::kWheelHeight) + R"(,"rotation":-90},
         {"name":"aim","parent":"root","y":)" +
         std::to_string(kAimHeight) + R"(}],
"ik":[{"name":"lean","bones":["stick"],"target":"aim"}],
"slots":[{"name":"stick","bone":"stick","attachment":"stick"},
         {"name":"wheel","bone":"wheel","attachment":"wheel"}],
"skins":[{"name":"default","attachments":{
  "stick":{"stick":{"x":)" +
         std::to_string(stickCentreAbove) + R"(,"rotation":-90,"width":)" +
         std::to_string(stickWidth) + R"(,"height":)" + std::to_string(stickHeight) + R"(}},
  "wheel":{"wheel":{"width":)" +
         std::to_string(wheelSize) + R"(,"height":)" + std::to_string(wheelSize) + R"(}}}}],
"animations":{"spin":{"bones":{
  "wheel":{"rotate":[)" +
         spin + R"(]},
  "aim":{"translate":[)" +
         swing + R"(]}}}}})";
}

// The night sky with the title card above and the line asking for a click below.
inline int DrawTitleScreen() {
  const int screen = night_scene::DrawBackdrop();
  const int card = title_card::DrawTitleCard();
  SetDrawScreen(screen);
  SetDrawBlendMode(kBlendPremulAlpha, 255);
  DrawGraph((1280 - title_card::kWidth) / 2, 90, card, 1);
  DeleteGraph(card);
  CentredText(0, 1280, kPromptY, kPrompt, kPromptSize, kWhite, true, kDeep, 6);
  return screen;
}

// Writes title/pinwheel.png, .atlas, .json and title/title.png under `dataFolder`; false (with
// the cause in `error`) when one cannot be written. The kit's draw screen is put back.
inline bool WriteTitle(const std::filesystem::path& dataFolder, std::string& error) {
  if (!WriteDrawnPicture(dataFolder, "title", "pinwheel.png", night_scene::DrawPinwheelSource,
                         error) ||
      !WriteDrawnPicture(dataFolder, "title", "title.png", DrawTitleScreen, error)) {
    return false;
  }
  const std::filesystem::path folder = dataFolder / "title";
  const std::string atlas = AtlasText();
  const std::string json = SkeletonJson();
  for (const auto& [name, text] : {std::pair{"pinwheel.atlas", &atlas}, {"pinwheel.json", &json}}) {
    if (!WriteFileReplacing(folder / name, text->data(), text->size())) {
      error = "cannot write " + (folder / name).string();
      return false;
    }
  }
  return true;
}

}  // namespace title_skeleton
