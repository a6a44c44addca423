// The sample story's backlog, drawn with the kit and written into a data folder under
// kuv/backlog:
//   base.png                   the whole screen (1280 x 720): the night sky dimmed beside a
//                              panel that the lines are written on, from the top of the screen
//                              to its bottom (the lines scroll past both), with the backlog's
//                              name written down the margin on its left
//   voice.png, voice_over.png  the voice mark: a speaker in a round badge
//   jump.png, jump_over.png    the jump mark: a turning-back arrow in a round badge
//   back.png, back_over.png    the back button
//   track.png, bar.png, bar_over.png  the scroll bar's track and knob
// The places below are those of kuv/backlog/backlog.xml in the sample.
#pragma once

#include <filesystem>
#include <string>
#include <system_error>

#include "asset_drawing.h"
#include "kit/graph.h"
#include "night_scene.h"
#include "story_window.h"

namespace backlog_design {

inline constexpr int kScreenWidth = 1280, kScreenHeight = 720;
// The panel's sides. The lines with their marks and dashed rules take the columns from 112 to
// 1144, at any height, so nothing but the panel may lie there; the name stands in the margin on
// the left, the scroll bar and the back button in the one on the right (1152 to 1280), the
// button 12 dots clear of the panel and 20 in from the screen's edge.
inline constexpr int kPanelLeft = 88, kPanelRight = 1152;
inline constexpr int kTitleSize = 26, kTitleStep = 32, kTitleTop = 40;
inline constexpr int kMarkSize = 32;
inline constexpr int kBackWidth = 96, kBackHeight = 44;
inline constexpr int kTrackWidth = 12, kTrackHeight = 572, kKnobHeight = 64;

// Text written downwards, one character under the other, centred across `width` from x.
inline void TextDown(int x, int width, int y, const char* text, int size, unsigned colour) {
  for (const char* at = text; *at;) {
    int length = 1;
    while ((at[length] & 0xC0) == 0x80) ++length;
    const std::string character(at, static_cast<size_t>(length));
    CentredText(x, width, y, character.c_str(), size, colour, true, night_scene::kNight);
    y += kTitleStep;
    at += length;
  }
}

// The sky washed darker, the panel in the message window's colour over it, the name beside it.
inline int DrawBase() {
  const int screen = BeginImage(kScreenWidth, kScreenHeight);
  Box(0, 0, kScreenWidth, kScreenHeight, night_scene::kNight, 232);
  Box(kPanelLeft, 0, kPanelRight, kScreenHeight, story_window::kPanel);
  TextDown(0, kPanelLeft, kTitleTop, "これまでの会話", kTitleSize, night_scene::kCream);
  const int ruleTop = kTitleTop + 7 * kTitleStep + 12;
  Box(kPanelLeft / 2 - 1, ruleTop, kPanelLeft / 2 + 1, ruleTop + 96, kInk);
  return screen;
}

// A round badge: ink ring, panel inside; `lit` for the pointer-over image.
inline void Badge(bool lit) {
  const float c = kMarkSize / 2.0f;
  Circle(c, c, c - 1.0f, lit ? night_scene::kCream : kInk, 255);
  Circle(c, c, c - 3.5f, lit ? kInk : story_window::kPanel, 255);
}

// A speaker: a small box, its cone and two sound arcs as strokes.
inline int DrawVoiceMark(bool lit) {
  const int screen = BeginImage(kMarkSize, kMarkSize);
  Badge(lit);
  const unsigned ink = lit ? night_scene::kCream : kWhite;
  Box(9, 13, 13, 19, ink);
  for (int row = 0; row < 6; ++row) Box(13, 13 - row, 15 + row / 3, 19 + row, ink);
  Stroke(20, 12, 22, 16, 2.0f, ink);
  Stroke(22, 16, 20, 20, 2.0f, ink);
  return screen;
}

// An arrow bending back to the left: the way back to the line.
inline int DrawJumpMark(bool lit) {
  const int screen = BeginImage(kMarkSize, kMarkSize);
  Badge(lit);
  const unsigned ink = lit ? night_scene::kCream : night_scene::kSun;
  Stroke(22, 22, 22, 13, 2.5f, ink);
  Stroke(22, 13, 11, 13, 2.5f, ink);
  for (int row = 0; row < 5; ++row) Box(8 + row, 13 - row, 9 + row, 14 + row, ink);
  return screen;
}

inline int DrawBackButton(bool lit) {
  const int screen = BeginImage(kBackWidth, kBackHeight);
  RoundBox(0, 0, kBackWidth, kBackHeight, 14, lit ? night_scene::kCream : kInk);
  RoundBox(2, 2, kBackWidth - 2, kBackHeight - 2, 12, lit ? kInk : story_window::kPanel);
  CentredText(0, kBackWidth, 9, "もどる", 24, lit ? kWhite : night_scene::kCream);
  return screen;
}

inline int DrawTrack() {
  const int screen = BeginImage(kTrackWidth, kTrackHeight);
  RoundBox(0, 0, kTrackWidth, kTrackHeight, kTrackWidth / 2, kDeep);
  return screen;
}

inline int DrawKnob(bool lit) {
  const int screen = BeginImage(kTrackWidth, kKnobHeight);
  RoundBox(0, 0, kTrackWidth, kKnobHeight, kTrackWidth / 2, lit ? night_scene::kCream : kInk);
  return screen;
}

// Writes the pictures under `dataFolder`; false (with the cause in `error`) when one cannot be
// written. The kit's draw screen is put back.
inline bool WriteBacklog(const std::filesystem::path& dataFolder, std::string& error) {
  const std::filesystem::path folder = dataFolder / "kuv" / "backlog";
  if (!MakeAssetFolder(folder, error)) return false;
  struct Picture {
    const char* name;
    int (*draw)();
  };
  const Picture pictures[] = {
      {"base.png", DrawBase},
      {"voice.png", [] { return DrawVoiceMark(false); }},
      {"voice_over.png", [] { return DrawVoiceMark(true); }},
      {"jump.png", [] { return DrawJumpMark(false); }},
      {"jump_over.png", [] { return DrawJumpMark(true); }},
      {"back.png", [] { return DrawBackButton(false); }},
      {"back_over.png", [] { return DrawBackButton(true); }},
      {"track.png", DrawTrack},
      {"bar.png", [] { return DrawKnob(false); }},
      {"bar_over.png", [] { return DrawKnob(true); }},
  };
  const int previousScreen = GetDrawScreen();
  bool ok = true;
  for (const Picture& picture : pictures) {
    if (!story_window::WriteImage(picture.draw(), folder / picture.name, error)) {
      ok = false;
      break;
    }
  }
  SetDrawScreen(previousScreen);
  SetDrawBlendMode(kBlendNone, 255);
  return ok;
}

}  // namespace backlog_design
