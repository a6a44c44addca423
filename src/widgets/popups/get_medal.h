// The least the story needs of the medal-get popup until the real one exists: the medal, its
// picture and text, shown for a while without drawing; then it goes by itself.
#pragma once

#include <cstdint>
#include <string>

#include "base/task.h"

class CGetMedal : public Task {
 public:
  static constexpr int32_t kShowFrames = 180;

  CGetMedal(int32_t number, const std::string& file, const std::string& text)
      : number(number), file(file), text(text) {}
  CGetMedal(const CGetMedal&) = delete;
  CGetMedal& operator=(const CGetMedal&) = delete;

  void Update() override {
    if (++counter >= kShowFrames) delete this;
  }
  void Draw() override {}

  int32_t number;
  std::string file;
  std::string text;
  int32_t counter = 0;
};
