// The process-wide pool of keyframe-curve slots.
#pragma once

#include <cstdint>

// One key of a curve. Keys of a slot form one array, linked both ways for the neighbour lookups
// of the spline kinds.
struct CurveKey {
  float time;
  float value;
  CurveKey* previous;  // null for the first key
  CurveKey* next;      // null for the last key
};

struct CurveSlot {
  bool used;
  float* coefficients;  // keyCount Newton coefficients (interpolation kind 2)
  float* scratch;       // keyCount floats of working space for PrepareCurveCoefficients
  CurveKey* keys;
  int32_t keyCount;
  float firstTime;
  float period;  // the last key's time; evaluation times wrap at it
};

struct CurveTable {
  CurveSlot* slots;
  uint32_t slotCount;
};

inline constexpr uint32_t kCurveSlotCount = 1024;
// Longest curve a slot takes. The Newton coefficients cost n² steps per build, so a runaway
// script gets no curve rather than a stall.
inline constexpr int32_t kMaxCurveKeys = 4096;

// Null until CreateCurveTable and after DestroyCurveTable.
extern CurveTable* g_curveTable;

// Creates the table with kCurveSlotCount free slots from the kit's allocator; false when that
// memory cannot be had. Does nothing (true) when the table already exists.
bool CreateCurveTable();
// Frees every slot, then the slot array and the header; g_curveTable becomes null.
void DestroyCurveTable();

// Takes the first free slot for n linked, zeroed keys. -1 when every slot is used, when the table
// does not exist, when n is not in 1..kMaxCurveKeys or when the key memory cannot be had.
int32_t AllocCurveSlot(int32_t n);
// True when index named a used slot, which is now freed and zeroed; false otherwise (-1, a free
// slot, an index outside the table).
bool FreeCurveSlot(int32_t index);

// The slot at index when it is in use, else null.
CurveSlot* GetCurveSlot(int32_t index);
