// The music room: the player window over the tracks of the BGM mode file, drawn with ImGui into a
// screen of its own, with a music-note button at the top right that opens it. It fades in over
// 30 frames when made and again when the note reopens the window. It raises no ImGui-screen hold,
// so the frame also renders its windows onto the main screen as it does the debug windows; once
// open the two pictures coincide. Opening and closing it leaves the game's music as it is.
#pragma once

#include <cstdint>
#include <string>

#include "base/task.h"
#include "display/surface.h"
#include "system/extras/imgui_screen_frame.h"
#include "system/extras/bgm_player.h"
#include "system/style/style_sheet.h"

class CSystemBGMMode : public Task {
 public:
  static constexpr int32_t kKind = 67;
  static constexpr float kPriority = 5600.0f;
  static constexpr int32_t kOpening = 0;
  static constexpr int32_t kOpen = 2;
  static constexpr int32_t kOpeningFrames = 30;

  // Reads the BGM mode file named by the engine configuration. Without it the room opens with an
  // empty list.
  CSystemBGMMode();
  ~CSystemBGMMode() override;
  CSystemBGMMode(const CSystemBGMMode&) = delete;
  CSystemBGMMode& operator=(const CSystemBGMMode&) = delete;

  void Update() override;
  void Draw() override;

  // Takes the file's tracks and default cover, measuring each titled track's length.
  void LoadList(BgmModeFile file);

  StyleSheet style;
  bool styleLoaded = false;
  int32_t state = kOpening;
  int32_t frameCounter = 0;
  BgmPlayerState player;
  CSurface screen;
  float alpha = 0.0f;
  float scale = 1.0f;
  int32_t countdown = kOpeningFrames - 1;
  float iconOffset = 100.0f;
  bool iconShown = true;
  ImGuiFeedbackSounds feedback;
  // This frame's windows were built (ImGui had a frame).
  bool imguiBuilt = false;

 private:
  void Animate();
  void DrawIcon(float screenWidth);
};
