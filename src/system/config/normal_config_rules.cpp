/*
 * Turns key, font and window-mode choices into option values, working only on the arguments passed
 * in.
 */
#include "system/config/normal_config_rules.h"

#include "settings/global_config.h"

namespace normal_config {

int32_t PadBitOfKey(int32_t key) {
  return key >= 0 && key < 4 ? 0x10 << key : 0;
}

void AssignPadBit(std::array<int32_t, 4>& map, int32_t action, int32_t bit) {
  if (action < 0 || action >= 4 || bit == 0) return;
  const int32_t previous = map[action];
  for (int32_t& held : map) {
    // With 0x10, 0x20, 0x40, 0x80 held, giving action 0 the bit 0x40 leaves action 2 with 0x10.
    if (held == bit) held = previous;
  }
  map[action] = bit;
}

int32_t SteppedFontChoice(int32_t choice, int32_t step) {
  const int32_t next = choice + step;
  if (next < 0) return kFontChoices - 1;
  if (next >= kFontChoices) return 0;
  return next;
}

std::string FontChoiceName(int32_t choice) {
  return choice == 1 ? "ＭＳ 明朝" : "ＭＳ ゴシック";
}

void SwitchWindowMode(CGlobalConfig& options, int32_t wanted) {
  if (options.windowMode == wanted) return;
  options.windowMode = wanted;
  if (options.ApplyWindowMode()) return;
  if (options.windowMode >= 0 && options.windowMode <= 2) {
    // The option already holds the refused mode here, so it must be put back before applying
    // again.
    options.windowMode = 0;
    options.ApplyWindowMode();
  }
}

}  // namespace normal_config
