// Numbers drawn from digit pictures instead of a font (money, scores, counters, popups): from
// twelve image files, from one strip of cells in the sprite cache, or from the motions of one
// profile sprite. When the value changes, each starts at the old value and closes in on the new
// one over the following draws; each lays its characters out from right to left with a spacing,
// optional gaps between digit groups and, for two of them, a scale of its own for the leftmost
// character. Owners read and write the fields directly.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "display/surface.h"

class CSprite;

// The value in decimal.
std::string IntToString(int32_t value);

// A number from the images <base>0.png .. <base>9.png (and <base>+.png, <base>-.png for popups).
class CFigure {
 public:
  CFigure() = default;
  virtual ~CFigure() = default;
  CFigure(const CFigure&) = delete;
  CFigure& operator=(const CFigure&) = delete;

  // Counts from the current value to `newValue` (at once in popup mode). Not clamped: the first
  // draw shows the old value whatever the distance.
  void CountTo(int32_t newValue);
  // Loads the digit images (and in popup mode the signs) from the data folder. A missing file
  // leaves its image empty: nothing shows in its place, and the cursor moves by one dot plus the
  // spacing.
  void Load(const std::string& baseName);
  // The rightmost digit at (x + offsetX + startX, y + offsetY + rise), each digit scaled about its
  // own centre. In popup mode every draw lifts the number by one dot and fades it by fadeStep,
  // and the figure unloads once alpha falls below 0.
  void Draw(int32_t x, int32_t y);

  // 0..9 the digits, 10 the plus sign, 11 the minus sign.
  std::array<CSurface, 12> digitImages;
  bool popup = false;
  int32_t value = 0;
  float countDown = 0.0f;
  std::string digitString;
  int32_t startX = 0;
  int32_t rise = 0;
  // 0..255, drawn as alpha / 256.
  int32_t alpha = 255;
  int32_t fadeStep = -12;
  float scale = 1.0f;
  int32_t offsetX = 0;
  int32_t offsetY = 0;
  bool loaded = false;
  // Dots between neighbouring digits; negative overlaps them.
  int32_t spacing = -2;
  bool leadingScaleOn = false;
  float leadingScale = 1.0f;
  // A gap of groupGap dots after every groupSize digits (at most three gaps); 0 for none.
  int32_t groupSize = 0;
  int32_t groupGap = 0;
};

// A number from one image of digit cells shared through the sprite cache: a row of cells when
// the image is wider than high, else a column.
class CSurfaceFigure {
 public:
  CSurfaceFigure() = default;
  // Gives the sprite back to the cache.
  virtual ~CSurfaceFigure();
  CSurfaceFigure(const CSurfaceFigure&) = delete;
  CSurfaceFigure& operator=(const CSurfaceFigure&) = delete;

  // Takes the named sprite from the main object's sprite cache and cuts its first source image
  // into `cells` cells. False, with no sprite held and `loaded` clear, when the cell count is not
  // positive, there is no cache, the cache is full or the sprite could not be loaded.
  bool Load(int32_t cells, const std::string& spriteName);
  // Counts from the current value (within a million of the new one; at once with noCounting).
  void CountTo(int64_t newValue);
  // Shows `newValue` at the next draw, without counting; ends rolling.
  void SetValue(int64_t newValue);
  // alpha 0..1 on top of the field's 0..255; fx, fy scale factors on top of `scale`. Draws
  // nothing unless visible with a sprite that has a source image. While rolling every draw shows
  // a new random number from rollMinimum up to (not including) rollMaximum, drawn from the main
  // object's generator; with no main object it shows rollMinimum.
  void Draw(float x, float y, float alphaFactor, float fx, float fy);

  CSprite* sprite = nullptr;
  std::string name;
  int32_t cellWidth = 16;
  int32_t cellHeight = 0;
  bool noCounting = false;
  int32_t cellCount = 10;
  bool rolling = false;
  int32_t rollMinimum = 0;
  int32_t rollMaximum = 0;
  // When positive, the digit string is padded with "0" in front to this many characters.
  int32_t zeroWidth = 0;
  bool loaded = false;
  // The cells drawn for "-" and "+"; -1 (or any cell the image does not have) draws nothing there.
  int32_t minusCell = -1;
  int32_t plusCell = -1;
  int64_t value = 0;
  float countDown = 0.0f;
  std::string digitString;
  int32_t startX = 0;
  int32_t rise = 0;
  int32_t alpha = 255;
  float scale = 1.0f;
  int32_t offsetX = 0;
  int32_t offsetY = 0;
  bool visible = true;
  int32_t spacing = 0;
  // Centres the whole number on the draw position.
  bool centred = false;
  int32_t groupSize = 3;
  int32_t groupGap = 0;

 private:
  void ReleaseSprite();
};

// A number from a profile sprite whose motions 0..9 show the digits, 10 a plus and 11 a minus
// sign. The sprite belongs to the owner.
class CSpriteFigure {
 public:
  CSpriteFigure() = default;
  virtual ~CSpriteFigure() = default;

  // Counts from the current value (within a million of the new one; at once in popup mode).
  void CountTo(int64_t newValue);
  // Nothing unless visible with a sprite. A digit whose motion the sprite lacks shows the motion
  // selected before it.
  void Draw(float x, float y);

  CSprite* sprite = nullptr;
  int32_t digitWidth = 16;
  // No counting, and a plus sign in front of positive values.
  bool popup = false;
  int64_t value = 0;
  float countDown = 0.0f;
  std::string digitString;
  int32_t startX = 0;
  int32_t rise = 0;
  int32_t alpha = 255;
  float scale = 1.0f;
  // Characters still to take a step of the bounce (a swell to 1.5 times and back over 30 steps);
  // an owner starts one by setting it. Each drawn character takes one step.
  int32_t bounce = 0;
  int32_t offsetX = 0;
  int32_t offsetY = 0;
  bool visible = true;
  int32_t spacing = -2;
  bool leadingScaleOn = false;
  float leadingScale = 1.0f;
  int32_t groupSize = 0;
  int32_t groupGap = 0;
};
