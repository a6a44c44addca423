// The least the script needs of the icon selector until the real one exists: sixteen icons
// recorded in the game state with their images and tooltips, and the icon clicked last. It
// draws nothing and goes once closed.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "base/task.h"

class CIconSelect : public Task {
 public:
  static constexpr int32_t kKind = 56;
  static constexpr int32_t kIcons = 16;

  CIconSelect();
  CIconSelect(const CIconSelect&) = delete;
  CIconSelect& operator=(const CIconSelect&) = delete;

  void Update() override;
  void Draw() override {}
  void Close() { closing = true; }

  // Every entry of the game state's icon table empty, and no icon selected.
  void ResetEntries();
  // Icon n (0..15; another n is logged and changes nothing) shows the image with the tooltip;
  // the game state records both, each cut to 127 bytes.
  void AddIcon(int32_t n, const std::string& image, const std::string& text);
  // The icon clicked last, -1 when none.
  int32_t GetSelected() const { return selected; }

  std::array<std::string, kIcons> images;
  std::array<std::string, kIcons> texts;
  int32_t selected = -1;
  bool closing = false;
};
