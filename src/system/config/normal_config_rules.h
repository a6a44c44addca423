// The small rules of the graphic configuration screen's decisions: the key assignment that keeps
// the four pad bits distinct, the two message fonts and the window-mode switch with its fallback.
#pragma once

#include <array>
#include <cstdint>
#include <string>

class CGlobalConfig;

namespace normal_config {

// The pad bit of key button `key` (0..3): 0x10, 0x20, 0x40, 0x80.
int32_t PadBitOfKey(int32_t key);
// Gives `action` (0..3) the pad bit `bit`; the action that held the bit takes the action's
// previous one, so the four stay distinct. Out-of-range arguments change nothing.
void AssignPadBit(std::array<int32_t, 4>& map, int32_t action, int32_t bit);

inline constexpr int32_t kFontChoices = 2;
// The font number after a step down (-1) or up (+1), wrapping within 0..1.
int32_t SteppedFontChoice(int32_t choice, int32_t step);
// The message font of a font number: "ＭＳ ゴシック" (0) or "ＭＳ 明朝" (1).
std::string FontChoiceName(int32_t choice);

// Shows the window as wanted (0 windowed, 1 full screen) when that differs from the option; a
// mode the platform refuses falls back to windowed.
void SwitchWindowMode(CGlobalConfig& options, int32_t wanted);

}  // namespace normal_config
