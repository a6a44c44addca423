// The frame the music room and the extra menu build their ImGui windows in: the screen's size,
// the screen style with the file's style sheet, the hover and press sounds and the pulsing
// navigation highlight.
#pragma once

#include <cstdint>

#include "io/sound.h"

class StyleSheet;

// The screen the windows are laid out on: the button host's size, else 1280 x 720.
int32_t ImGuiScreenWidth();
int32_t ImGuiScreenHeight();

// Plays the sound once.
void PlayOnce(CSound& sound);

// The over sound when an item becomes hovered and the click sound when one becomes active, each
// once until it lets go; nothing while the game window is inactive.
struct ImGuiFeedbackSounds {
  void Step();

  CSystemSound over, click;
  bool hoverLatch = false;
  bool pressLatch = false;
};

// The start of a screen's windows, inside an ImGui frame: the screen preset style with the style
// sheet over it (null: none was read), the feedback sounds and the highlight of `pulse`, which
// moves on.
void BeginImGuiScreenFrame(const StyleSheet* style, ImGuiFeedbackSounds& feedback,
                           int32_t& pulse);
