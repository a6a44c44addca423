// The sample story's backlog, drawn with the kit and written into a data folder under
// kuv/backlog:
//   base.png                   the whole screen (1280 x 720): the night sky dimmed behind a
//                              panel that the lines are written on, its name in the footer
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
// The panel the lines are written on, and the footer line above its name and the back button.
inline constexpr int kPanelLeft = 96, kPanelTop = 32, kPanelRight = 1184, kPanelBottom = 704;
inline constexpr int kFooterY = 640;
inline constexpr int kMarkSize = 32;
inline constexpr int kBackWidth = 132, kBackHeight = 44;
inline constexpr int kTrackWidth = 12, kTrackHeight = 520, kKnobHeight = 64;

// The sky washed darker, the panel in the message window's colour over it.
inline int DrawBase() {
  const int screen = BeginImage(kScreenWidth, kScreenHeight);
  Box(0, 0, kScreenWidth, kScreenHeight, night_scene::kNight, 232);
  RoundBox(kPanelLeft, kPanelTop, kPanelRight, kPanelBottom, 18, story_window::kPanel);
  Box(kPanelLeft + 24, kFooterY, kPanelRight - 24, kFooterY + 2, kInk);
  Text(kPanelLeft + 32, kFooterY + 16, "これまでの会話", 26, night_scene::kCream, true,
       night_scene::kNight);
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
  RoundBox(0, 0, kTrackWidth, kTrackHeight, kTrackWidth / 2, night_scene::kNight);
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
