// The least the script needs of the extras menu until the real one exists: it keeps its four
// values and the name of its settings, draws nothing and goes once it is closed.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "base/task.h"

class CSystemExtra : public Task {
 public:
  CSystemExtra(int32_t a, int32_t b, int32_t c, int32_t d, const std::string& settingsName)
      : values{a, b, c, d}, settingsName(settingsName) {}
  CSystemExtra(const CSystemExtra&) = delete;
  CSystemExtra& operator=(const CSystemExtra&) = delete;

  // Once closed it deletes itself in its next update.
  void Update() override {
    if (closing) delete this;
  }
  void Draw() override {}
  void Close() { closing = true; }

  std::array<int32_t, 4> values;
  std::string settingsName;
  bool closing = false;
};
