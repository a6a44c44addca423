// The least the story needs of the sliding calendar picture until the real one exists: its
// pictures, values and slide state, drawing nothing; once closing it goes.
#pragma once

#include <cstdint>
#include <string>

#include "base/task.h"

class CAdvCalendar : public Task {
 public:
  CAdvCalendar(int32_t first, int32_t second, int32_t constant, const std::string& image)
      : first(first), second(second), constant(constant), image(image) {}
  CAdvCalendar(const CAdvCalendar&) = delete;
  CAdvCalendar& operator=(const CAdvCalendar&) = delete;

  void Update() override {
    if (state == 2) delete this;
  }
  void Draw() override {}
  // Slides in again unless sliding in or shown.
  void Show() {
    if (state == 0 || state == 1) return;
    state = 0;
    counters[0] = counters[1] = 0;
  }
  // Slides out and stays hidden, unless already sliding out or gone.
  void Hide() {
    if (state == 2 || state == 3 || state == 4) return;
    state = 3;
    counters[0] = counters[1] = 0;
  }
  void SetTimeImage(const std::string& file, int32_t x, int32_t y) {
    timeImage = file;
    timeX = x;
    timeY = y;
  }

  // 0 sliding in, 1 shown, 2 closing, 3 sliding out to stay hidden, 4 closed.
  int32_t state = 0;
  int32_t counters[2] = {0, 0};
  int32_t first;
  int32_t second;
  int32_t constant;
  std::string image;
  std::string timeImage;
  int32_t timeX = 0;
  int32_t timeY = 0;
};
