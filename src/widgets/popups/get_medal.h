// The medal-get popup: the first time a medal is awarded it is marked got in the player's flags,
// and its picture drops in from above the screen spinning like a coin, its name underneath, with
// a jingle and sparkles; then it fades out. A medal already got shows and plays nothing.
#pragma once

#include <cstdint>
#include <string>

#include "base/task.h"
#include "display/surface.h"
#include "display/text/text.h"
#include "io/sound.h"

class CGlobalFlag;

inline constexpr int32_t kGetMedalKind = 40;

class CGetMedal : public Task {
 public:
  // Marks medal `number` got in `flags` (none: counts as already got); only a medal not got
  // before loads its picture and text (UTF-8) and plays the jingle.
  CGetMedal(int32_t number, const std::string& pictureName, const std::string& text,
            CGlobalFlag* flags);
  CGetMedal(const CGetMedal&) = delete;
  CGetMedal& operator=(const CGetMedal&) = delete;
  int32_t GetSize() override { return sizeof(*this); }

  void Update() override;
  void Draw() override;
  // The coin's horizontal scale at a frame: its spin slows and stops at frame 150, mirrored.
  static float SpinScale(int32_t frame);

  int32_t number;
  int32_t frameCount = 0;
  float x = 1100.0f;
  float y = -100.0f;
  float vx = 0.0f;
  float vy = 0.0f;
  CSurface picture;
  float alpha = 0.0f;
  CText nameText;
  int32_t nameWidth = 0;
  CSystemSound jingle;
  bool shown = false;
};
