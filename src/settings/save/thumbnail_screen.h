// The screen a slot's thumbnail is shrunk into: a kit screen the game data owns, and its size.
#pragma once

#include <cstdint>

class CThumbnailScreen {
 public:
  CThumbnailScreen() = default;
  ~CThumbnailScreen() { Release(); }
  CThumbnailScreen(const CThumbnailScreen&) = delete;
  CThumbnailScreen& operator=(const CThumbnailScreen&) = delete;

  // A new, cleared screen of the size in place of the old one. When the kit cannot make it the
  // graph stays -1 and the size reads 1 x 1.
  void Create(int32_t screenWidth, int32_t screenHeight);
  void Release();
  bool IsMade() const { return graph != -1; }

  int graph = -1;
  int32_t width = 0;
  int32_t height = 0;
};
