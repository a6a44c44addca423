// Inside the kit: the mask screen as the blend pipeline reads it.
#pragma once

#include <cstdint>

struct Graph;

// The mask in force for a draw: the graph its values come from (null: a blank mask, m = 0)
// and the extent of the mask screen.
struct MaskSource {
  const Graph* graph = nullptr;
  int width = 0, height = 0;
  bool reverse = false;
};

// False when no mask is in use.
bool ActiveMask(MaskSource* out);

// The mask coverage of the n target pixels from (x, y) (k = m reversed, 255 - m otherwise; m = 0
// outside the mask screen and its graph), multiplied (Div255) into `other` when that is not null.
void MaskCoverage(const MaskSource& mask, int x, int y, int n, const uint8_t* other, uint8_t* k);

// The mask settings, as a draw record keeps them (six ints, no padding).
struct MaskSettings {
  int32_t exists = 0, width = 0, height = 0, graph = -1, reverse = 0, use = 0;
};
MaskSettings GetMaskSettings();
void SetMaskSettings(const MaskSettings& settings);
