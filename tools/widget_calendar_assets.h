// The date panel's and the calendars' pictures and the holiday table, written into
// <data folder>/Parts/calendar:
//   base.png                 the date panel (144 x 176): a card with a ring binding at the top
//   day_00.png .. day_31.png the numbers the panel shows for the month and the day (64 x 56)
//   day_youbi_*.png          the weekdays, Sunday (nichi) to Saturday (do), and the holiday
//                            mark (syuku), each 40 x 32
//   calendar_1.png .. _12    the month pages (900 x 680): a title and a grid of 7 x 6 cells,
//                            99 x 65 each, whose first cell is centred on (231, 246), with the
//                            days of that month of the story's year in their middles
//   calendar_today.png       the stamp put on today's cell (64 x 64): a red ring
//   holiday.xml              the holidays the panel marks
#pragma once

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "asset_drawing.h"

namespace widget_calendar_assets {

// The engine draws the panel at (16, 16), circling 5 dots about it, with the weekday at (120, 12),
// the month at (36, 44) and the day at (80, 112) from its corner. Narrow enough to stay left of
// the shop's cards and backdrop from x 168 (widget_shop_assets.h), which open beside it; the
// weekday pokes out above the backdrop's top.
inline constexpr int kBaseWidth = 144, kBaseHeight = 176;
inline constexpr int kNumberWidth = 64, kNumberHeight = 56;
inline constexpr int kWeekdayWidth = 40, kWeekdayHeight = 32;
// The engine centres a month page on the screen and puts today's stamp on the grid's cells from
// the page's corner. The page is narrow enough to leave the date panel, which stays open beside
// it, in view: its left edge stands at x 190 on a 1280 wide screen; the strip left of the grid
// holds the page's binding.
inline constexpr int kPageWidth = 900, kPageHeight = 680;
inline constexpr int kCellWidth = 99, kCellHeight = 65;
inline constexpr int kFirstCellX = 231, kFirstCellY = 246;
inline constexpr int kStampSize = 64;
inline constexpr unsigned kPaper = 0xF4F1E8;
inline constexpr unsigned kRed = 0xC8383A;
inline constexpr unsigned kBlue = 0x2F5FA8;

inline int DrawBase() {
  const int screen = BeginImage(kBaseWidth, kBaseHeight);
  RoundBox(0, 8, kBaseWidth, kBaseHeight, 14, kDeep);
  RoundBox(3, 11, kBaseWidth - 3, kBaseHeight - 3, 12, kPaper);
  Box(3, 30, kBaseWidth - 3, 36, kInk);
  for (const int x : {30, 72, 114}) {
    Circle(static_cast<float>(x), 14.0f, 7.0f, kDeep, 255);
    Circle(static_cast<float>(x), 14.0f, 4.0f, kPaper, 255);
  }
  // The slash between the month and the day.
  Stroke(70.0f, 150.0f, 95.0f, 100.0f, 4.0f, kDeep);
  return screen;
}

inline int DrawNumber(int n) {
  const int screen = BeginImage(kNumberWidth, kNumberHeight);
  char text[8];
  std::snprintf(text, sizeof text, "%d", n);
  CentredText(0, kNumberWidth, 6, text, 44, kDeep);
  return screen;
}

inline int DrawWeekday(const char* name, unsigned colour) {
  const int screen = BeginImage(kWeekdayWidth, kWeekdayHeight);
  RoundBox(0, 0, kWeekdayWidth, kWeekdayHeight, 10, colour);
  CentredText(0, kWeekdayWidth, 3, name, 24, kWhite);
  return screen;
}

// The year the story's dates fall in (DATE_SET in story.txt).
inline constexpr int kStoryYear = 2026;

// 0 for Sunday .. 6 for Saturday, of the Gregorian date.
inline int Weekday(int year, int month, int day) {
  static const int kOffsets[] = {0, 3, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4};
  if (month < 3) year -= 1;
  return (year + year / 4 - year / 100 + year / 400 + kOffsets[month - 1] + day) % 7;
}

inline int DaysIn(int year, int month) {
  static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return month == 2 && leap ? 29 : kDays[month - 1];
}

inline int DrawPage(int month) {
  const int screen = BeginImage(kPageWidth, kPageHeight);
  RoundBox(0, 0, kPageWidth, kPageHeight, 20, kDeep);
  RoundBox(4, 4, kPageWidth - 4, kPageHeight - 4, 18, kPaper);
  const int left = kFirstCellX - kCellWidth / 2;
  const int top = kFirstCellY - kCellHeight / 2;
  char title[16];
  std::snprintf(title, sizeof title, "%d月", month);
  CentredText(left, 7 * kCellWidth, 40, title, 72, kDeep);
  for (int y = 60; y < kPageHeight - 40; y += 70) {
    Circle(60.0f, static_cast<float>(y), 12.0f, kDeep, 255);
    Circle(60.0f, static_cast<float>(y), 7.0f, kPaper, 255);
  }
  static const char* const kNames[] = {"日", "月", "火", "水", "木", "金", "土"};
  for (int c = 0; c < 7; ++c) {
    const unsigned colour = c == 0 ? kRed : c == 6 ? kBlue : kDeep;
    CentredText(left + c * kCellWidth, kCellWidth, top - 40, kNames[c], 26, colour);
  }
  for (int r = 0; r <= 6; ++r) {
    Box(left, top + r * kCellHeight - 1, left + 7 * kCellWidth, top + r * kCellHeight + 1, kInk);
  }
  for (int c = 0; c <= 7; ++c) {
    Box(left + c * kCellWidth - 1, top, left + c * kCellWidth + 1, top + 6 * kCellHeight, kInk);
  }
  // Each day in the middle of its cell, where today's stamp rings it.
  const int first = Weekday(kStoryYear, month, 1);
  for (int day = 1; day <= DaysIn(kStoryYear, month); ++day) {
    const int cell = first + day - 1;
    const int c = cell % 7;
    const unsigned colour = c == 0 ? kRed : c == 6 ? kBlue : kDeep;
    CentredText(left + c * kCellWidth, kCellWidth, top + (cell / 7) * kCellHeight + 18,
                std::to_string(day).c_str(), 26, colour);
  }
  return screen;
}

// A ring of short round strokes.
inline int DrawStamp() {
  const int screen = BeginImage(kStampSize, kStampSize);
  const float middle = kStampSize / 2.0f;
  const float radius = middle - 5.0f;
  constexpr int kSteps = 48;
  for (int i = 0; i < kSteps; ++i) {
    const float a = 6.2831853f * static_cast<float>(i) / kSteps;
    const float b = 6.2831853f * static_cast<float>(i + 1) / kSteps;
    Stroke(middle + radius * std::cos(a), middle + radius * std::sin(a),
           middle + radius * std::cos(b), middle + radius * std::sin(b), 6.0f, kRed);
  }
  return screen;
}

inline const char kHolidays[] =
    "<holidays>\n"
    "  <holiday month=\"1\" day=\"1\"/>\n"
    "  <holiday month=\"2\" day=\"11\"/>\n"
    "  <holiday month=\"4\" day=\"29\"/>\n"
    "  <holiday month=\"5\" day=\"3\"/>\n"
    "  <holiday month=\"5\" day=\"4\"/>\n"
    "  <holiday month=\"5\" day=\"5\"/>\n"
    "  <holiday month=\"8\" day=\"11\"/>\n"
    "  <holiday month=\"11\" day=\"3\"/>\n"
    "  <holiday month=\"11\" day=\"23\"/>\n"
    "</holidays>\n";

// Writes every picture and the table; false, with the cause in `error`, at the first failure.
inline bool WriteCalendarAssets(const std::filesystem::path& dataFolder, std::string& error) {
  const std::filesystem::path folder = dataFolder / "Parts" / "calendar";
  std::vector<DrawnPicture> pictures;
  pictures.push_back({"base.png", DrawBase});
  for (int n = 0; n <= 31; ++n) {
    char name[32];
    std::snprintf(name, sizeof name, "day_%02d.png", n);
    pictures.push_back({name, [n] { return DrawNumber(n); }});
  }
  struct Weekday {
    const char* file;
    const char* name;
    unsigned colour;
  };
  const Weekday weekdays[] = {
      {"day_youbi_nichi.png", "日", kRed}, {"day_youbi_getsu.png", "月", kDeep},
      {"day_youbi_ka.png", "火", kDeep},   {"day_youbi_sui.png", "水", kDeep},
      {"day_youbi_moku.png", "木", kDeep}, {"day_youbi_kin.png", "金", kDeep},
      {"day_youbi_do.png", "土", kBlue},   {"day_youbi_syuku.png", "祝", kRed},
  };
  for (const Weekday& day : weekdays) {
    pictures.push_back({day.file, [day] { return DrawWeekday(day.name, day.colour); }});
  }
  for (int month = 1; month <= 12; ++month) {
    pictures.push_back(
        {"calendar_" + std::to_string(month) + ".png", [month] { return DrawPage(month); }});
  }
  pictures.push_back({"calendar_today.png", DrawStamp});
  if (!WritePictures(folder, pictures, error)) return false;
  const std::vector<AssetFile> files = {
      {"holiday.xml", std::vector<uint8_t>(kHolidays, kHolidays + sizeof kHolidays - 1)}};
  return WriteAssetFiles(folder, files, error);
}

}  // namespace widget_calendar_assets
