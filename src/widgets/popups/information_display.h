// The least the story needs of the caption popup until the real one exists: it keeps the text,
// the base picture's file, where both go and how long it rests, draws nothing, and goes once
// its time is over.
#pragma once

#include <cstdint>
#include <string>

#include "base/task.h"

class CInformationDisplay : public Task {
 public:
  static constexpr int32_t kKind = 66;

  CInformationDisplay(int32_t duration, int32_t textX, int32_t textY, int32_t textSize,
                      uint32_t textColour, const std::string& text, const std::string& baseImage,
                      float x, float y);
  CInformationDisplay(const CInformationDisplay&) = delete;
  CInformationDisplay& operator=(const CInformationDisplay&) = delete;

  // Counts the frames it rests; past them it deletes itself.
  void Update() override;
  void Draw() override {}

  int32_t duration = 0;
  int32_t textX = 0;
  int32_t textY = 0;
  int32_t textSize = 0;
  uint32_t textColour = 0;
  std::string text;
  std::string baseImage;
  float x = 0.0f;
  float y = 0.0f;
  int32_t timer = 0;
};
