// The least the story needs of the information popup until the real one exists: a text on the
// chapter picture, shown for its frames without drawing; then it goes by itself.
#pragma once

#include <cstdint>
#include <string>

#include "base/task.h"

class CInformationDisplay : public Task {
 public:
  CInformationDisplay(int32_t frames, const std::string& image, const std::string& text,
                      int32_t x, int32_t y, int32_t textX, int32_t textY, int32_t textSize,
                      uint32_t textColour)
      : frames(frames), image(image), text(text), x(x), y(y), textX(textX), textY(textY),
        textSize(textSize), textColour(textColour) {}
  CInformationDisplay(const CInformationDisplay&) = delete;
  CInformationDisplay& operator=(const CInformationDisplay&) = delete;

  void Update() override {
    if (++counter >= frames) delete this;
  }
  void Draw() override {}

  int32_t frames;
  std::string image;
  std::string text;
  int32_t x;
  int32_t y;
  int32_t textX;
  int32_t textY;
  int32_t textSize;
  uint32_t textColour;
  int32_t counter = 0;
};
