// The ImGui add-ons' preset styles: a whole ImGui style reset to one of a few numbered looks.
// The debug tools use the dark one, the game's ImGui screens the screen one, which their own
// style sheets then mostly paint over.
#pragma once

struct ImGuiStyle;

enum KitImGuiStylePreset : int {
  // ImGui's default sizes with its classic blue-grey colours.
  kImGuiStyleClassic = 0,
  // ImGui's default sizes with its dark colours.
  kImGuiStyleDark = 1,
  // ImGui's default sizes with its light colours.
  kImGuiStyleLight = 2,
  // Roomier, rounder sizes for mouse, pad and touch, on dark translucent colours with nothing
  // dimmed behind modal windows: the base of the game's ImGui screens.
  kImGuiStyleScreen = 16,
};

// Resets every field of `style` (the current context's style when null; a context must exist
// then) to the preset. An unknown number logs an error, leaves the style as it was and gives
// false.
bool ResetImGuiStyle(int preset, ImGuiStyle* style = nullptr);
