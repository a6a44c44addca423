// The fast sine table: 256 steps per turn with a slope for linear steps in between.
#pragma once

#include <cstdint>

struct SineTableEntry {
  float value;
  float slope;  // change of value per 1/65536 of a step
};

struct SineTable {
  SineTableEntry entries[256];
  bool built;
};

extern SineTable g_sineTable;

void BuildSineTable();
// Look-ups of the table (built on first use); the angle is in radians.
float SineLookup(float radians);
float CosineLookup(float radians);
