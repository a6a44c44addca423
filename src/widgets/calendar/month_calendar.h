// The least the story needs of the month calendar until the real one exists: its picture, cell
// grid and today's marker, drawing nothing; once closing it goes.
#pragma once

#include <cstdint>
#include <string>

#include "base/task.h"

class CCalender2 : public Task {
 public:
  CCalender2() = default;
  CCalender2(const CCalender2&) = delete;
  CCalender2& operator=(const CCalender2&) = delete;

  void Update() override {
    if (closing) delete this;
  }
  void Draw() override {}

  uint8_t closing = 0;
  int32_t counter = 0;
  std::string image;
  std::string markerImage;
  int32_t x = 0;
  int32_t y = 0;
  int32_t cellWidth = 0;
  int32_t cellHeight = 0;
  int32_t markerX = 0;
  int32_t markerY = 0;
  uint8_t active = 0;
  int32_t markerFrame = 0;
};
