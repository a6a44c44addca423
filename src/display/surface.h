// The least the main object needs of surfaces until the real ones are built.
#pragma once

#include <cstdint>
#include <string>

class CSurface {
 public:
  CSurface() = default;
  virtual ~CSurface();
  CSurface(const CSurface&) = delete;
  CSurface& operator=(const CSurface&) = delete;

  bool Load(bool rightHalfAlpha, bool loop, bool prefixDataFolder, const std::string& fileName);
  void Release();
  // Copies the current draw screen, right of the draw offset, into a graph.
  void CaptureScreen();
  // x, y top-left; alpha 0..255; scales in percent.
  void Draw(int32_t x, int32_t y, int32_t kind, int32_t alpha, float scaleX = 100.0f,
            float scaleY = 100.0f);

  std::string name;
  int graph = -1;
  int32_t width = 1;
  int32_t height = 1;
  bool loaded = false;
  int32_t centerX = 0;
  int32_t centerY = 0;

 private:
  void TakeSize();
};

// Draws the main screen (`screenWidth` x `screenHeight`) onto the back buffer, makes it the draw
// screen again and flips; the kit's result.
int PresentScreen(int32_t mainScreen, int32_t screenWidth, int32_t screenHeight);

// The draw offset of the user options (0, 0 before they exist).
int32_t DrawOffsetX();
int32_t DrawOffsetY();
