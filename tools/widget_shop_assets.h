// The sample's shop window and schedule planner: their pictures, sounds and the item table,
// written under <data folder>/Parts/item, <data folder>/Parts/schedule and
// <data folder>/system/Item:
//   item.png, itemshop.png      the item list's and the shop's backdrop (screen size)
//   item_<kind>.png             the six card backgrounds, 372 x 160, one colour a kind
//   icon_price.png, soldout.png, notuse.png, mark_a..c.png, back_game.png, button_left.png,
//   button_right.png, 0..9.png  the card and window parts
//   item.xml                    six items, one of each card kind but the key
//   schedule_*.png, command_*.png, icon_*.png, title_schedule.png, message_*.png
//                               the planner's panels, group buttons and activity icons, and
//                               the pictures over a slot an activity fills: what it raises
//                               and lowers
//   *.wav                       short plucked notes and sweeps
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "asset_drawing.h"
#include "kit/graph.h"
#include "system_sounds.h"

namespace widget_shop_assets {

inline constexpr int kScreenWidth = 1280, kScreenHeight = 720;
// Two cards a row stand at x 170 and 680; the back button, at (544, 495), fits between those of
// the third row only when a card is at most 374 wide and the button at most 136. The card holds
// the price's plate at (256, 104).
inline constexpr int kPricePlateWidth = 100;
inline constexpr int kCardWidth = 256 + kPricePlateWidth + 6, kCardHeight = 160;
// The backdrop ends short of the money panel's place (widget_gauges_assets.h) and, left and top,
// of the date panel's (widget_calendar_assets.h), which the story keeps open while the shop is.
inline constexpr int kBackdropLeft = 168, kBackdropTop = 70;
inline constexpr int kBackdropRight = 680 + kCardWidth + 12;
inline constexpr unsigned kCream = 0xF4EEDC;
inline constexpr unsigned kNight = 0x22304A;

// Mono 16-bit PCM in a RIFF WAVE file.
inline bool WriteWav(const std::filesystem::path& path, const std::vector<float>& mono,
                     std::string& error) {
  const uint32_t dataBytes = static_cast<uint32_t>(mono.size() * 2);
  std::vector<uint8_t> bytes;
  auto word = [&bytes](uint32_t v, int n) {
    for (int i = 0; i < n; ++i) bytes.push_back(static_cast<uint8_t>(v >> (8 * i)));
  };
  auto tag = [&bytes](const char* t) { bytes.insert(bytes.end(), t, t + 4); };
  tag("RIFF");
  word(36 + dataBytes, 4);
  tag("WAVE");
  tag("fmt ");
  word(16, 4);
  word(1, 2);
  word(1, 2);
  word(system_sounds::kRate, 4);
  word(system_sounds::kRate * 2, 4);
  word(2, 2);
  word(16, 2);
  tag("data");
  word(dataBytes, 4);
  for (const float s : mono) {
    word(static_cast<uint16_t>(static_cast<int16_t>(std::clamp(s, -1.0f, 1.0f) * 32000.0f)), 2);
  }
  if (!WriteFileReplacing(path, bytes.data(), bytes.size())) {
    error = "cannot write " + path.string();
    return false;
  }
  return true;
}

inline int Panel(int width, int height, unsigned rim, unsigned face, const char* label, int size) {
  const int screen = BeginImage(width, height);
  const int radius = std::min(16, std::min(width, height) / 2 - 2);
  RoundBox(0, 0, width, height, radius, rim);
  RoundBox(3, 3, width - 3, height - 3, std::max(radius - 3, 1), face);
  if (label) CentredText(0, width, (height - size) / 2, label, size, rim);
  return screen;
}

inline int Backdrop(const char* title) {
  const int screen = BeginImage(kScreenWidth, kScreenHeight);
  RoundBox(kBackdropLeft, kBackdropTop, kBackdropRight, kScreenHeight - 60, 24, kNight, 230);
  // Right of the page buttons, which stand at the top left.
  Text(400, 100, title, 32, kCream, true, kNight);
  return screen;
}

// The planner's five groups: their button pictures' stems and labels.
inline constexpr const char* kGroups[][2] = {{"benkyo", "勉強"},
                                             {"baito", "バイト"},
                                             {"settai", "接待"},
                                             {"yasumi", "休み"},
                                             {"tokubetu", "習い事"}};

// The planner's command frame with the group tabs painted in: a group's button shows its picture
// only while pointed at, over the tab at (32 + 113 k, 0).
// The planner's input panel and command frame stand at x 192; this wide, they end short of the
// money panel, which stays open beside them.
inline constexpr int kPlannerWidth = 876;

inline int CommandFrame() {
  // Tall enough to hold the two-line description drawn at y 630 (180 below the frame's top).
  const int screen = BeginImage(kPlannerWidth, 260);
  RoundBox(0, 0, kPlannerWidth, 260, 16, kNight);
  RoundBox(3, 3, kPlannerWidth - 3, 257, 13, 0xDCE6F4);
  for (int k = 0; k < 5; ++k) {
    const int left = 32 + 113 * k;
    RoundBox(left, 0, left + 100, 56, 16, kNight);
    RoundBox(left + 3, 3, left + 97, 53, 13, 0xBFD8F0);
    CentredText(left, 100, 18, kGroups[k][1], 20, kNight);
  }
  return screen;
}

// The card's texts are black with an outline two dots out: lavender round the description and
// the price, grey round the name. Each lies on a face of its outline's colour, where the outline
// merges into the face and the letters keep a crisp edge.
inline constexpr unsigned kLavender = 0x9F9CF2;
inline constexpr unsigned kNameGrey = 0x808080;
// The name is written at (225, 21) and the price at (262, 110), both 16 high.
inline constexpr int kNameBandLeft = 70, kNameBandTop = 12, kNameBandBottom = 46;

inline int Card(unsigned colour) {
  const int screen = BeginImage(kCardWidth, kCardHeight);
  RoundBox(0, 0, kCardWidth, kCardHeight, 14, kNight);
  RoundBox(3, 3, kCardWidth - 3, kCardHeight - 3, 11, kLavender);
  RoundBox(kNameBandLeft, kNameBandTop, kCardWidth - 10, kNameBandBottom, 8, kNameGrey);
  RoundBox(10, 10, 60, kCardHeight - 10, 8, colour);
  return screen;
}

// The tag the price is written on, 6 dots in from its top-left: tight corners, so that the
// price's outline lies on the face.
inline int PriceTag() {
  const int screen = BeginImage(kPricePlateWidth, 28);
  RoundBox(0, 0, kPricePlateWidth, 28, 6, kNight);
  RoundBox(3, 3, kPricePlateWidth - 3, 25, 3, kLavender);
  return screen;
}

inline int Mark(unsigned colour) {
  const int screen = BeginImage(24, 24);
  Circle(12, 12, 11, colour, 255);
  return screen;
}

inline int Digit(int n) {
  const int screen = BeginImage(16, 24);
  const std::string text = std::to_string(n);
  CentredText(0, 16, 2, text.c_str(), 20, kCream, true, kNight);
  return screen;
}

constexpr const char* kCards[][2] = {
    {"item_recovery.png", "EE8866"},  {"item_training.png", "66AAEE"},
    {"item_reception.png", "CC77CC"}, {"item_sell.png", "AAAAAA"},
    {"item_special.png", "EECC44"},   {"item_key.png", "55BB88"}};

inline constexpr char kItemTable[] =
    "<items>\n"
    "  <mark bit=\"0\" file=\"Parts\\item\\mark_a.png\"/>\n"
    "  <mark bit=\"1\" file=\"Parts\\item\\mark_b.png\"/>\n"
    "  <mark bit=\"2\" file=\"Parts\\item\\mark_c.png\"/>\n"
    "  <item id=\"1\" name=\"おにぎり\" description=\"体力が少し戻ります\" price=\"300\" "
    "kind=\"0\" marks=\"1\"/>\n"
    "  <item id=\"2\" name=\"参考書\" description=\"勉強がはかどります\" price=\"1200\" "
    "kind=\"1\" marks=\"2\"/>\n"
    "  <item id=\"3\" name=\"ダンベル\" description=\"からだを鍛えます\" price=\"2500\" "
    "kind=\"2\" marks=\"3\"/>\n"
    "  <item id=\"4\" name=\"花束\" description=\"お客様への贈り物\" price=\"4000\" kind=\"3\" "
    "marks=\"4\"/>\n"
    "  <item id=\"5\" name=\"古い時計\" description=\"売るためのもの\" price=\"8000\" "
    "kind=\"4\"/>\n"
    "  <item id=\"6\" name=\"記念メダル\" description=\"特別な品です\" price=\"12000\" "
    "kind=\"5\" marks=\"7\"/>\n"
    "</items>\n";

inline bool WriteShopPictures(const std::filesystem::path& folder, std::string& error) {
  std::vector<DrawnPicture> pictures = {
      {"item.png", [] { return Backdrop("持ち物"); }},
      {"itemshop.png", [] { return Backdrop("ショップ"); }},
      {"icon_price.png", PriceTag},
      {"soldout.png", [] { return Panel(200, 60, 0xC02020, kCream, "売り切れ", 28); }},
      {"notuse.png", [] { return Panel(120, 40, 0x606060, kCream, "使えません", 18); }},
      {"mark_a.png", [] { return Mark(0xE06060); }},
      {"mark_b.png", [] { return Mark(0x60A0E0); }},
      {"mark_c.png", [] { return Mark(0x60C080); }},
      {"back_game.png", [] { return Panel(130, 48, kCream, kNight, "もどる", 24); }},
      {"button_left.png", [] { return Panel(48, 48, kCream, kNight, "<", 28); }},
      {"button_right.png", [] { return Panel(48, 48, kCream, kNight, ">", 28); }},
  };
  for (const auto& card : kCards) {
    const unsigned colour = static_cast<unsigned>(std::stoul(card[1], nullptr, 16));
    pictures.push_back({card[0], [colour] { return Card(colour); }});
  }
  for (int n = 0; n <= 9; ++n) {
    pictures.push_back({std::to_string(n) + ".png", [n] { return Digit(n); }});
  }
  return WritePictures(folder, pictures, error);
}

// The rim and label of a picked activity: a deep amber that reads on cream (over 5 : 1).
inline constexpr unsigned kPickedAmber = 0x8A5000;

// What a group's activities raise (↑) and lower (↓), the two lines of a picked activity's slot
// picture, by the stem's start. The planner shows the activity's own icon, with its name, under
// that picture, so the picture does not name it again.
inline constexpr const char* kEffects[][3] = {{"study", "あたま ↑", "からだ ↓"},
                                              {"work", "おかね ↑", "からだ ↑"},
                                              {"reception", "おかね ↑", "こころ ↓"},
                                              {"rest", "けんこう ↑", "きりょく ↑"},
                                              {"lesson", "こころ ↑", "おかね ↓"}};

inline int SlotPicture(const std::string& stem) {
  const int screen = Panel(104, 60, kPickedAmber, kCream, nullptr, 0);
  for (const auto& effect : kEffects) {
    if (stem.rfind(effect[0], 0) != 0) continue;
    CentredText(0, 104, 9, effect[1], 16, kPickedAmber);
    CentredText(0, 104, 31, effect[2], 16, kPickedAmber);
    break;
  }
  return screen;
}

// The planner's activities: their pictures' stems and the labels drawn on them.
inline constexpr const char* kStems[][2] = {
    {"study_1", "勉強 1"},    {"study_2", "勉強 2"},    {"study_3", "勉強 3"},
    {"study_4", "勉強 4"},    {"work_1", "バイト 1"},   {"work_2", "バイト 2"},
    {"work_3", "バイト 3"},   {"work_4", "バイト 4"},   {"reception", "接待 1"},
    {"reception2", "接待 2"}, {"reception3", "接待 3"}, {"reception4", "接待 4"},
    {"rest", "休む"},         {"rest2", "旅行"},        {"lesson", "習字"},
    {"lesson2", "バレエ"},    {"lesson3", "習字 上級"}, {"lesson4", "バレエ 上級"}};

inline bool WritePlannerPictures(const std::filesystem::path& folder, std::string& error) {
  std::vector<DrawnPicture> pictures = {
      {"schedule_input.png",
       [] { return Panel(kPlannerWidth, 300, kNight, kCream, nullptr, 0); }},
      {"command_flame.png", CommandFrame},
      {"schedule_waku.png", [] { return Panel(110, 140, 0xE0A020, 0xFFF6D8, nullptr, 0); }},
      {"title_schedule.png", [] { return Panel(512, 60, kCream, kNight, "スケジュール", 32); }},
      {"message_schedule.png",
       [] { return Panel(324, 48, kNight, kCream, "予定を五つ選んでください", 24); }},
      {"message_korede.png",
       [] { return Panel(324, 48, kNight, kCream, "これでいいですか？", 24); }},
      {"schedule_button_ok.png", [] { return Panel(200, 56, kNight, kCream, "OK", 28); }},
      {"schedule_button_ok_over.png", [] { return Panel(200, 56, kNight, 0xFFE9A0, "OK", 28); }},
      {"schedule_button_clear.png", [] { return Panel(200, 56, kNight, kCream, "クリア", 24); }},
      {"schedule_button_clear_over.png",
       [] { return Panel(200, 56, kNight, 0xFFE9A0, "クリア", 24); }},
  };
  // A group's tab lit, shown while it is pointed at.
  for (const auto& group : kGroups) {
    const std::string label = group[1];
    pictures.push_back({std::string("command_b_") + group[0] + ".png",
                        [label] { return Panel(100, 56, kNight, 0xFFE9A0, label.c_str(), 20); }});
  }
  for (const auto& stem : kStems) {
    const std::string name = stem[0];
    const std::string label = stem[1];
    pictures.push_back({"icon_" + name + ".png",
                        [label] { return Panel(100, 56, kNight, kCream, label.c_str(), 16); }});
    pictures.push_back({"icon_" + name + "_over.png",
                        [label] { return Panel(100, 56, kNight, 0xFFE9A0, label.c_str(), 16); }});
    pictures.push_back({"schedule_" + name + ".png", [name] { return SlotPicture(name); }});
  }
  return WritePictures(folder, pictures, error);
}

inline bool WriteSounds(const std::filesystem::path& folder,
                        const std::vector<std::pair<const char*, std::vector<float>>>& sounds,
                        std::string& error) {
  if (!MakeAssetFolder(folder, error)) return false;
  for (const auto& [name, mono] : sounds) {
    if (!WriteWav(folder / name, mono, error)) return false;
  }
  return true;
}

// Writes everything above; false, with the cause in `error`, at the first file that cannot be
// written. The kit's draw screen is put back.
inline bool WriteShopAssets(const std::filesystem::path& dataFolder, std::string& error) {
  using system_sounds::Notes;
  using system_sounds::Sweep;
  const std::filesystem::path item = dataFolder / "Parts" / "item";
  const std::filesystem::path schedule = dataFolder / "Parts" / "schedule";
  if (!WriteShopPictures(item, error) || !WritePlannerPictures(schedule, error)) return false;
  if (!WriteFileReplacing(item / "item.xml", kItemTable, sizeof kItemTable - 1)) {
    error = "cannot write " + (item / "item.xml").string();
    return false;
  }
  const std::vector<float> over = Notes({1318.5}, 0.05, 0.25);
  const std::vector<float> click = Notes({880.0, 1174.7}, 0.05, 0.3);
  return WriteSounds(item,
                     {{"open.wav", Sweep(300.0, 900.0, 0.35, 0.3)},
                      {"close.wav", Sweep(900.0, 300.0, 0.35, 0.3)},
                      {"soldout.wav", Notes({330.0, 247.0}, 0.09, 0.35)},
                      {"over.wav", over},
                      {"click.wav", click}},
                     error) &&
         WriteSounds(dataFolder / "system" / "Item", {{"over.wav", over}, {"click.wav", click}},
                     error) &&
         WriteSounds(schedule,
                     {{"over.wav", over},
                      {"over2.wav", Notes({1568.0}, 0.05, 0.2)},
                      {"click.wav", click},
                      {"click3.wav", Notes({988.0, 1318.5}, 0.05, 0.3)},
                      {"click4.wav", Notes({784.0, 988.0, 1174.7, 1568.0}, 0.07, 0.3)},
                      {"click5.wav", Notes({784.0, 587.3}, 0.06, 0.3)},
                      {"cancel2.wav", Notes({587.3, 440.0}, 0.06, 0.3)}},
                     error);
}

}  // namespace widget_shop_assets
