// A picture alone that slides in from the nearer side of the screen, rests two seconds and
// slides back out, then deletes itself: the story shows it when it saves by itself.
#pragma once

#include <cstdint>
#include <string>

#include "base/task.h"
#include "display/surface.h"
#include "widgets/popups/popup_slide.h"

class CInformationImageDisplay : public Task {
 public:
  static constexpr int32_t kKind = 34;
  static constexpr int32_t kRestFrames = 120;

  CInformationImageDisplay(const std::string& imageFile, float x, float y);
  CInformationImageDisplay(const CInformationImageDisplay&) = delete;
  CInformationImageDisplay& operator=(const CInformationImageDisplay&) = delete;

  // Slides and rests; holds still while a system screen is open.
  void Update() override;
  void Draw() override;

  CSurface image;
  PopupSlide slide;
};

// The picture the game's design names for telling the player a save was kept (the automatic
// save's notice), when the design switches it on; nothing otherwise. It replaces a notice still
// on screen.
void ShowSaveNoticePicture();
