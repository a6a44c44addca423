// The score popup: a signed amount that rises from where a figure changed and fades out. Its
// digits are single pictures shared through the sprite cache, one set for gains and one for
// losses.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "base/task.h"

class CSprite;

// The digit sets: <folder>0.png .. <folder>9.png, <folder>+.png and <folder>-.png.
inline constexpr char kPopupPlusDigits[] = "Parts\\figure\\popup_plus\\";
inline constexpr char kPopupMinusDigits[] = "Parts\\figure\\popup_minus\\";

inline constexpr int32_t kAddScoreKind = 14;

class CAdvAddScore : public Task {
 public:
  // The amount's rightmost digit starts at (x, y); a positive amount shows its plus sign.
  CAdvAddScore(const std::string& digitFolder, int64_t amount, float x, float y);
  ~CAdvAddScore() override;
  CAdvAddScore(const CAdvAddScore&) = delete;
  CAdvAddScore& operator=(const CAdvAddScore&) = delete;

  // One dot up and 2 of 255 more transparent each frame; gone once invisible.
  void Update() override;
  void Draw() override;

  int64_t amount;
  float x;
  float y;
  float speedY = -1.0f;
  int32_t frame = 0;
  int32_t alpha = 255;
  // 1 + amount / 2500 from 250 up, at most 2; 1 below.
  float scale = 1.0f;
  std::string text;

 private:
  // 0..9 the digits, then the plus and the minus sign; null where the cache had no room.
  std::array<CSprite*, 12> digits_{};
};
