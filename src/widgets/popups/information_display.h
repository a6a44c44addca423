// A caption on a base picture that slides in from the nearer side of the screen, rests for the
// frames it was given and slides back out, then deletes itself. The story opens it for chapter
// and scene titles; it takes no input and keeps nothing in the game record.
#pragma once

#include <cstdint>
#include <string>

#include "base/task.h"
#include "display/surface.h"
#include "display/text/text.h"
#include "widgets/popups/popup_slide.h"

class CInformationDisplay : public Task {
 public:
  static constexpr int32_t kKind = 66;

  // Rests `duration` frames (0 or less: until something deletes it); the text starts at
  // (textX, textY) from the popup's corner, at a size of 1..255 (else the text's default) and
  // in the kit colour given. (x, y) is where the base picture's corner would rest with a text 16
  // dots wide; a longer text moves the popup left by as much.
  CInformationDisplay(int32_t duration, int32_t textX, int32_t textY, int32_t textSize,
                      uint32_t textColour, const std::string& text, const std::string& baseImage,
                      float x, float y);
  CInformationDisplay(const CInformationDisplay&) = delete;
  CInformationDisplay& operator=(const CInformationDisplay&) = delete;

  // Slides and rests; holds still while a system screen is open.
  void Update() override;
  void Draw() override;

  CSurface baseImage;
  CText text;
  int32_t textX = 0;
  int32_t textY = 0;
  PopupSlide slide;
};
