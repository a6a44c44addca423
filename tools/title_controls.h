// The title screen's controls, drawn with the kit: a button plate for Start and Quit, and the
// music-volume slider's rail, its lit part, its knob and the note beside it.
//   title/button.png   a rounded plate; the button's label is drawn over it
//   title/rail.png     the slider's track: a dark rail across the knob's height
//   title/rail_lit.png the same rail lit, drawn up to the slider's value
//   title/knob.png     the slider's knob
//   title/note.png     a quaver that says what the slider is for
#pragma once

#include "asset_drawing.h"

namespace title_controls {

inline constexpr unsigned kPlate = 0x1F4C5D;  // (31, 76, 93)
inline constexpr unsigned kPlateRim = 0x2A9D8F;
inline constexpr unsigned kRail = 0x0E2530;
inline constexpr unsigned kRailLit = 0xF4A261;
inline constexpr unsigned kKnob = 0xFFF3C4;

inline constexpr int kButtonWidth = 240, kButtonHeight = 64;
inline constexpr int kRailWidth = 400, kRailHeight = 40;
inline constexpr int kKnobWidth = 24;
inline constexpr int kNoteSize = 40;

inline int DrawButtonPlate() {
  const int screen = BeginImage(kButtonWidth, kButtonHeight);
  RoundBox(0, 0, kButtonWidth, kButtonHeight, 18, kPlateRim);
  RoundBox(3, 3, kButtonWidth - 3, kButtonHeight - 3, 15, kPlate);
  // A faint light along the top half.
  Box(18, 6, kButtonWidth - 18, kButtonHeight / 2, kWhite, 24);
  return screen;
}

// The rail lies across the middle of the knob's height, so the track and the knob share a top.
inline int DrawRail(unsigned colour) {
  const int screen = BeginImage(kRailWidth, kRailHeight);
  Stroke(6, kRailHeight / 2.0f, kRailWidth - 6, kRailHeight / 2.0f, 10, colour);
  return screen;
}
inline int DrawDarkRail() {
  return DrawRail(kRail);
}
inline int DrawLitRail() {
  return DrawRail(kRailLit);
}

inline int DrawKnob() {
  const int screen = BeginImage(kKnobWidth, kRailHeight);
  RoundBox(0, 0, kKnobWidth, kRailHeight, 10, kRail);
  RoundBox(2, 2, kKnobWidth - 2, kRailHeight - 2, 8, kKnob);
  return screen;
}

// A quaver: a tilted head, a stem and a flag.
inline int DrawNote() {
  const int screen = BeginImage(kNoteSize, kNoteSize);
  Circle(14, 30, 8, kKnob, 255);
  Stroke(21, 30, 21, 5, 4, kKnob);
  Stroke(21, 5, 31, 15, 4, kKnob);
  return screen;
}

struct ControlImage {
  const char* name;
  int (*draw)();
};
inline constexpr ControlImage kControlImages[] = {{"button.png", DrawButtonPlate},
                                                  {"rail.png", DrawDarkRail},
                                                  {"rail_lit.png", DrawLitRail},
                                                  {"knob.png", DrawKnob},
                                                  {"note.png", DrawNote}};

}  // namespace title_controls
