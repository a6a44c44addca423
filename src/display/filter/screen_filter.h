// Screen filters: tasks that, in the draw pass, take what has been drawn into the main screen so
// far and draw it back changed (monochrome, hue/saturation/brightness, blurred, smeared along the
// camera's movement). Drawn in priority order, a filter changes everything below it and nothing
// above it; the script moves each to 3000 + n, among the picture layers.
#pragma once

#include <cstdint>

#include "base/task.h"
#include "display/surface.h"

inline constexpr int32_t kScreenFilterKind = 58;
inline constexpr float kScreenFilterPriority = 3175.0f;
// The motion blur draws one full-screen copy per step; more than this is refused.
inline constexpr int32_t kMotionBlurMaxCopies = 64;

// The base of the five: the kind, the priority and the captured picture. A filter whose surface
// holds no picture draws nothing.
class CScreenFilter : public Task {
 public:
  CScreenFilter();
  void Update() override {}

  CSurface surface;

 protected:
  // Captures the screen again when the surface no longer has the main screen's size (a filter
  // made before the main screen, or a main screen made again at another size), so the filter
  // blits cover the whole screen.
  void FitCapture();
  // Draws the captured picture over the screen at the draw offset, normal blend at alpha (0..1).
  void DrawBack(float alpha);
};

// cb, cr: the script's values / 100; stored times 255 (-255..255).
class CScreenFilterMono : public CScreenFilter {
 public:
  CScreenFilterMono(float cb, float cr, float alpha);
  int32_t GetSize() override { return sizeof(CScreenFilterMono); }
  void Draw() override;

  int32_t cb = 0;
  int32_t cr = 0;
  float alpha = 1.0f;
};

// The hue is worked out from the colour r, g, b (0..1) once; saturation and brightness are
// stored times 255 (-255..255).
class CScreenFilterHSB : public CScreenFilter {
 public:
  CScreenFilterHSB(int32_t hueType, float r, float g, float b, float saturation, float brightness,
                   float alpha);
  int32_t GetSize() override { return sizeof(CScreenFilterHSB); }
  void Draw() override;
  // The hue in whole degrees (0..359) of a colour of components 0..1; 0 for a grey.
  static int32_t HueOf(float r, float g, float b);

  float alpha = 1.0f;
  int32_t hueType = 1;
  int32_t hue = 0;
  int32_t saturation = 0;
  int32_t brightness = 0;
};

// Strength in whole dots of sigma; the kit's strength is that times 100.
class CScreenFilterGauss : public CScreenFilter {
 public:
  CScreenFilterGauss(int32_t blurWidth, int32_t strength, float alpha);
  int32_t GetSize() override { return sizeof(CScreenFilterGauss); }
  void Draw() override;

  int32_t blurWidth = 8;
  int32_t strength = 0;
  float alpha = 1.0f;
};

// Blurs the main screen in place, always at width 8 and kit strength 1200; it captures nothing.
class CScreenFilterGaussFast : public CScreenFilter {
 public:
  CScreenFilterGaussFast(int32_t blurWidth, int32_t strength, float alpha);
  int32_t GetSize() override { return sizeof(CScreenFilterGaussFast); }
  void Draw() override;

  int32_t blurWidth = 8;
};

// Draws `copies` copies of the screen, each further toward where the camera stood at the last
// update and fainter, the first unshifted at alpha 127.
class CScreenFilterMotionBlur : public CScreenFilter {
 public:
  CScreenFilterMotionBlur(int32_t copies, float factor);
  int32_t GetSize() override { return sizeof(CScreenFilterMotionBlur); }
  void Update() override;
  void Draw() override;

  struct Copy {
    float offsetX, offsetY;  // from the unshifted picture, in dots
    int32_t alpha;           // 0..255
  };
  // Copy i of n when the camera's step since the last update, times the factor, moves the
  // picture by (moveX, moveY): it lies t / T of that step back, t = n + (n - 1) + ... (i terms),
  // T = n (n + 1) / 2, at alpha 0.5 - 0.4 t / T.
  static Copy CopyAt(int32_t i, int32_t n, float moveX, float moveY);

  int32_t copies = 0;
  float cameraX = 0.0f;
  float cameraY = 0.0f;
  float cameraBeforeX = 0.0f;
  float cameraBeforeY = 0.0f;
  float factor = 0.0f;
};
