// Up to sixteen icons in rows from the top-left corner of the screen, from the game record's
// icon table; a click on one is what the click wait reports as the selection. Created by the
// story on the first icon statement, it lives until the story resets.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "base/task.h"
#include "io/plain_button.h"

class CIconSelect : public Task {
 public:
  static constexpr int32_t kKind = 56;
  static constexpr int32_t kIcons = 16;
  // A row ends after the icon that passes the screen width less this.
  static constexpr int32_t kRowMargin = 384;

  CIconSelect();
  CIconSelect(const CIconSelect&) = delete;
  CIconSelect& operator=(const CIconSelect&) = delete;

  // The icon clicked in this update, -1 when none; nothing happens while a system screen is open.
  void Update() override;
  void Draw() override;

  // Every entry of the game record's icon table empty, and no icon selected.
  void ResetEntries();
  // Icon n (0..15; another n is logged and changes nothing) shows the image with the tooltip;
  // the record keeps both, each cut at the last whole character within 127 bytes.
  void AddIcon(int32_t n, const std::string& image, const std::string& text);
  // The icon clicked in the last update, -1 when none.
  int32_t GetSelected() const { return selected; }

  std::array<CPlainButton, kIcons> buttons;
  int32_t selected = -1;

 private:
  // Calls visit(index, x, y) for every icon in use at its place in the rows.
  template <typename Visit>
  void Layout(Visit visit);
};
