// The two character gauges the vibe button and the otokogi meter keep: each character's two
// script variables (K_ and J_ followed by its key) are watched every frame; a change shows that
// character's panel for 320 frames (60 sliding in, 200 still, 60 sliding out) and scatters
// sparkles around the changed gauge for 240 frames. A gauge is its variable / 40, held to 0..1.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <string>

#include "display/surface.h"

inline constexpr int32_t kGaugePanelFrames = 320;
inline constexpr int32_t kGaugeSparkleFrames = 240;

class CharacterGauges {
 public:
  struct Character {
    std::string kVariable;
    std::string jVariable;
    CSurface icon;
    // 0 for kValue, 1 for jValue.
    std::array<float, 2> values{};
    int32_t panelTimer = 0;
    std::array<int32_t, 2> sparkleTimers{};
    int32_t panelX = 0;
    int32_t panelY = 0;
  };

  // Reads the character table and, with panels (and characters), the icons and the shared gauge
  // pictures. The gauges start at the variables / 50, so a non-zero variable counts as changed
  // at once.
  void Load(bool withPanels);
  // One frame: the timers count down, the variables are read, the panels placed from the
  // owner's x (`originX`, before the panel's own offset) and, on every fourth frame, sparkles
  // made at `sparklePriority`.
  void Track(float originX, int32_t frameCount, float sparklePriority);
  void DrawPanels();

  // A deque, as a character's pictures stay where they were loaded.
  std::deque<Character> characters;
  CSurface leftEmpty, leftFull, rightEmpty, rightFull, frameIcon;

 private:
  void Sparkle(const Character& character, int32_t gauge, float priority) const;
};

// A variable's gauge: value / 40 held to 0..1 (not a number: 0).
float GaugeOf(double value);
