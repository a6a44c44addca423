// The click map: a picture kept in memory, never drawn, whose red value numbers the regions of
// the screen from its origin, so that a script can ask which region a point lies in. It draws
// nothing; the host deletes it.
#pragma once

#include <cstdint>
#include <string>

#include "base/task.h"

class CClickMap : public Task {
 public:
  CClickMap() = default;
  ~CClickMap() override;
  CClickMap(const CClickMap&) = delete;
  CClickMap& operator=(const CClickMap&) = delete;

  void Update() override {}
  void Draw() override {}

  // Drops the picture it had and loads the file of the data folder with its origin at (x, y).
  // False, with no picture, when the file cannot be read.
  bool Load(const std::string& file, int32_t x, int32_t y);
  // The red value 0..255 of the picture at the screen point; 0 without a picture or outside it.
  int32_t GetRegion(int32_t x, int32_t y) const;

  int softImage = -1;
  int32_t originX = 0;
  int32_t originY = 0;
};
