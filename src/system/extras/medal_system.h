// The medal list: every medal of the story's table in a paged grid, a medal got with its "on"
// picture, title and text, one not yet got with its "off" picture and no click. The script opens
// and closes it; choosing a medal does nothing beyond the button's own reaction.
#pragma once

#include <cstdint>

#include "base/task.h"

class CThumbnailSelect;
struct MedalLayout;

class CMedalSystem : public Task {
 public:
  static constexpr int32_t kKind = 3;
  static constexpr float kPriority = 20000.0f;
  static constexpr int32_t kMedalCount = 100;
  // Where the title and the text stand on a medal's cell.
  static constexpr int32_t kTitleX = 260, kTitleY = 450;
  static constexpr int32_t kTextX = 350, kTextY = 500;

  // Reads the medal layout of the system file named in the settings and lists the medals.
  CMedalSystem();
  // The same over a layout already read (null: the file could not be read; the list stays empty).
  explicit CMedalSystem(const MedalLayout* layout);
  ~CMedalSystem() override;
  CMedalSystem(const CMedalSystem&) = delete;
  CMedalSystem& operator=(const CMedalSystem&) = delete;

  int32_t GetSize() override { return sizeof(*this); }
  void Update() override;
  void Draw() override {}

  int32_t frameCount = 0;
  CThumbnailSelect* grid = nullptr;

 private:
  void Build(const MedalLayout* layout);
};
