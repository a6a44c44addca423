// The sample's drawn save and load screen: the slot list's layout (the "gameData" record of the
// design settings) and its pictures, drawn with the kit and written into a data folder under
// kuv/bookmark:
//   save_bg.png, load_bg.png, select_bg.png  the screen of each mode: the night sky, opaque so
//                              that nothing of the story or the title shows through the rows, and
//                              a band with the mode's name
//   row.png, row_over.png      a slot's row, with a frame where its thumbnail goes
//   number/NN.png              the slot's number (00 the automatic save, 19 the quick save)
//   delete.png, delete_over.png  the delete button of a row that holds a save
//   new.png                    the mark of the slot saved last
//   track.png, bar.png, bar_over.png  the list's scroll bar
//   back.png, back_over.png    the back button
#pragma once

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "asset_drawing.h"
#include "night_scene.h"
#include "settings/design_records.h"
#include "story_window.h"

namespace bookmark_design {

inline constexpr int kScreenWidth = 1280, kScreenHeight = 720;
inline constexpr int kSlots = 20;  // 0 the automatic save, 19 the quick save
// The rows: the first row's top-left, the row picture's size and the step between rows; the
// list shows between kListTop and kListBottom.
inline constexpr int kRowX = 190, kRowY = 86, kRowWidth = 900, kRowHeight = 148, kRowStep = 156;
inline constexpr int kListTop = 80, kListBottom = 648;
// Inside a row.
inline constexpr int kThumbX = 14, kThumbY = 14, kThumbWidth = 213, kThumbHeight = 120;
inline constexpr int kNumberX = 248, kNumberY = 14, kNumberWidth = 84, kNumberHeight = 28;
inline constexpr int kTextX = 248;
inline constexpr int kDeleteX = 836, kDeleteY = 52, kDeleteSize = 44;
inline constexpr int kNewX = 740, kNewY = 14, kNewWidth = 72, kNewHeight = 26;
// The scroll bar and the back button on the screen.
inline constexpr int kTrackX = 1120, kTrackY = 96, kTrackWidth = 12, kTrackHeight = 536;
inline constexpr int kBarHeight = 72;
inline constexpr int kBackX = 1100, kBackY = 660, kBackWidth = 132, kBackHeight = 44;

inline SettingsColor Colour(unsigned rgb) {
  return {static_cast<float>(rgb >> 16 & 0xFF) / 255.0f,
          static_cast<float>(rgb >> 8 & 0xFF) / 255.0f, static_cast<float>(rgb & 0xFF) / 255.0f,
          1.0f};
}

// A text element at (x, y) of the row in the sample's face, the same in the four languages.
inline ElementSettings TextElement(int x, int y, int size, unsigned colour) {
  ElementSettings element;
  element.enable = true;
  element.position = {x, y};
  for (int language = 0; language < 4; ++language) {
    FontSettings& font = element.multiFontInfo[language];
    font.enable = true;
    font.size = size;
    font.name = kSampleFace;
    font.color = Colour(colour);
    font.edge = true;
    font.edgeColor = Colour(night_scene::kNight);
  }
  return element;
}

inline ElementSettings Picture(const char* file, const char* over, int x, int y) {
  ElementSettings element;
  element.enable = true;
  element.file = file;
  element.over = over;
  element.position = {x, y};
  return element;
}

// The layout the graphic save and load screen reads.
inline SaveLoadDesignSettings Design() {
  SaveLoadDesignSettings design;
  design.backgroundSave = Picture("kuv\\bookmark\\save_bg.png", "", 0, 0);
  design.backgroundLoad = Picture("kuv\\bookmark\\load_bg.png", "", 0, 0);
  design.backgroundSelect = Picture("kuv\\bookmark\\select_bg.png", "", 0, 0);
  design.base = Picture("kuv\\bookmark\\row.png", "kuv\\bookmark\\row_over.png", kRowX, kRowY);
  design.base.size = {kRowWidth, kRowStep};
  design.base.enableArea = true;
  design.base.area = {0, kListTop, kScreenWidth, kListBottom};
  design.noPanel.enable = true;
  design.noPanel.folder = "kuv\\bookmark\\number";
  design.noPanel.position = {kNumberX, kNumberY};
  design.thumbnail.enable = true;
  design.thumbnail.position = {kThumbX, kThumbY};
  design.thumbnail.size = {kThumbWidth, kThumbHeight};
  design.timestamp = TextElement(kTextX + kNumberWidth + 12, 16, 22, night_scene::kCream);
  design.title = TextElement(kTextX, 50, 26, kWhite);
  design.message = TextElement(kTextX, 90, 20, 0xD8E4EC);
  design.message.size = {560, 48};
  design.deleteButton =
      Picture("kuv\\bookmark\\delete.png", "kuv\\bookmark\\delete_over.png", kDeleteX, kDeleteY);
  design.newMark = Picture("kuv\\bookmark\\new.png", "", kNewX, kNewY);
  design.slider = Picture("kuv\\bookmark\\track.png", "", kTrackX, kTrackY);
  design.sliderBar = Picture("kuv\\bookmark\\bar.png", "kuv\\bookmark\\bar_over.png", 0, 0);
  design.back = Picture("kuv\\bookmark\\back.png", "kuv\\bookmark\\back_over.png", kBackX, kBackY);
  design.maxSize = kSlots;
  design.underScrollMargin = 24;
  design.se.seOpen = "system\\open.ogg";
  design.se.seClose = "system\\close.ogg";
  design.se.seClick = "title\\click.ogg";
  design.se.seOver = "title\\over.ogg";
  return design;
}

// The night sky, its lights toned down, a band across the top with the mode's name and a thin
// line under it. The screen draws it over whatever was shown and the rows let it through, so
// every dot is opaque.
inline int DrawBackground(const char* heading) {
  const int screen = night_scene::DrawBackdrop();
  SetDrawScreen(screen);
  Box(0, 0, kScreenWidth, kScreenHeight, night_scene::kNight, 150);
  Box(0, 0, kScreenWidth, 64, story_window::kPanel, 240);
  Box(0, 64, kScreenWidth, 66, kInk);
  Text(48, 14, heading, 32, night_scene::kCream, true, night_scene::kNight);
  return screen;
}

inline int DrawRow(bool lit) {
  const int screen = BeginImage(kRowWidth, kRowHeight);
  RoundBox(0, 0, kRowWidth, kRowHeight, 14, lit ? night_scene::kSun : kInk, 230);
  RoundBox(2, 2, kRowWidth - 2, kRowHeight - 2, 12, lit ? 0x14303C : story_window::kPanel, 230);
  Box(kThumbX - 2, kThumbY - 2, kThumbX + kThumbWidth + 2, kThumbY + kThumbHeight + 2, kDeep);
  Box(kThumbX, kThumbY, kThumbX + kThumbWidth, kThumbY + kThumbHeight, night_scene::kNight);
  return screen;
}

inline int DrawNumber(int slot) {
  const int screen = BeginImage(kNumberWidth, kNumberHeight);
  RoundBox(0, 0, kNumberWidth, kNumberHeight, kNumberHeight / 2, kDeep);
  char label[32];
  if (slot == 0) {
    std::snprintf(label, sizeof label, "オート");
  } else if (slot == kSlots - 1) {
    std::snprintf(label, sizeof label, "クイック");
  } else {
    std::snprintf(label, sizeof label, "No.%02d", slot);
  }
  CentredText(0, kNumberWidth, 4, label, 18, night_scene::kCream);
  return screen;
}

// A cross in a round badge.
inline int DrawDelete(bool lit) {
  const int screen = BeginImage(kDeleteSize, kDeleteSize);
  const float c = kDeleteSize / 2.0f;
  Circle(c, c, c - 1, lit ? night_scene::kCream : kInk, 255);
  Circle(c, c, c - 3, lit ? night_scene::kCoral : story_window::kPanel, 255);
  Stroke(c - 8, c - 8, c + 8, c + 8, 4, lit ? kWhite : night_scene::kCream);
  Stroke(c - 8, c + 8, c + 8, c - 8, 4, lit ? kWhite : night_scene::kCream);
  return screen;
}

inline int DrawNewMark() {
  const int screen = BeginImage(kNewWidth, kNewHeight);
  RoundBox(0, 0, kNewWidth, kNewHeight, kNewHeight / 2, night_scene::kSun);
  CentredText(0, kNewWidth, 2, "最新", 20, night_scene::kNight, false, 0, 8);
  return screen;
}

inline int DrawTrack() {
  const int screen = BeginImage(kTrackWidth, kTrackHeight);
  RoundBox(0, 0, kTrackWidth, kTrackHeight, kTrackWidth / 2, story_window::kPanel);
  return screen;
}

inline int DrawBar(bool lit) {
  const int screen = BeginImage(kTrackWidth, kBarHeight);
  RoundBox(0, 0, kTrackWidth, kBarHeight, kTrackWidth / 2, lit ? night_scene::kCream : kInk);
  return screen;
}

inline int DrawBack(bool lit) {
  return DrawLabelButton(kBackWidth, kBackHeight, "もどる", 24, lit ? night_scene::kCream : kInk,
                         lit ? kInk : story_window::kPanel, lit ? kWhite : night_scene::kCream);
}

inline bool WriteBookmark(const std::filesystem::path& dataFolder, std::string& error) {
  const DrawnPicture pictures[] = {
      {"save_bg.png", [] { return DrawBackground("セーブ"); }},
      {"load_bg.png", [] { return DrawBackground("ロード"); }},
      {"select_bg.png", [] { return DrawBackground("データ選択"); }},
      {"row.png", [] { return DrawRow(false); }},
      {"row_over.png", [] { return DrawRow(true); }},
      {"delete.png", [] { return DrawDelete(false); }},
      {"delete_over.png", [] { return DrawDelete(true); }},
      {"new.png", DrawNewMark},
      {"track.png", DrawTrack},
      {"bar.png", [] { return DrawBar(false); }},
      {"bar_over.png", [] { return DrawBar(true); }},
      {"back.png", [] { return DrawBack(false); }},
      {"back_over.png", [] { return DrawBack(true); }},
  };
  const std::filesystem::path folder = dataFolder / "kuv" / "bookmark";
  if (!WritePictures(folder, pictures, error)) return false;
  // One number more than the slots: the list has a row past the quick save.
  std::vector<DrawnPicture> numbers;
  for (int slot = 0; slot <= kSlots; ++slot) {
    char name[16];
    std::snprintf(name, sizeof name, "%02d.png", slot);
    numbers.push_back({name, [slot] { return DrawNumber(slot); }});
  }
  return WritePictures(folder / "number", numbers, error);
}

}  // namespace bookmark_design
