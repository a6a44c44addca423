// The checked reads of an effect body's plain values: enumerations, table indexes, counts, ranges.
#include <cstddef>
#include <cstdint>

#include "kit/effect/read/effect_reader_context.h"

// Returns `lo` whenever the read has failed, so a caller's switch or table lookup gets a listed
// value even then. The range test waits on `ok()`, so an earlier failure isn't reported again as a
// bad value.
int32_t ReadEnum(EffectReadContext& c, const char* what, int32_t lo, int32_t hi) {
  const int32_t v = c.in.I32();
  if (c.ok() && (v < lo || v > hi)) c.in.Fail("%s %d is not one of %d..%d", what, v, lo, hi);
  return c.ok() ? v : lo;
}

// An index of -1 means no entry and passes even for an empty table. With 3 entries, -1 to 2 pass,
// while 3 and -2 fail.
void CheckIndex(EffectReadContext& c, const char* what, int32_t index, size_t tableSize,
                const char* table) {
  if (!c.ok() || index == -1) return;
  if (index < -1 || static_cast<size_t>(index) >= tableSize) {
    c.in.Fail("%s index %d past the %zu %s", what, index, tableSize, table);
  }
}

int32_t ReadIndex(EffectReadContext& c, const char* what, size_t tableSize, const char* table) {
  const int32_t index = c.in.I32();
  CheckIndex(c, what, index, tableSize, table);
  return c.ok() ? index : -1;
}

// Checked against the equations held at the time of the call, so that table must be filled before
// any reference is read.
int32_t ReadRef(EffectReadContext& c) {
  return ReadIndex(c, "equation", c.data.equations.size(), "dynamic equations");
}

EffectRefRange ReadRefRange(EffectReadContext& c) {
  EffectRefRange r;
  r.max = ReadRef(c);
  r.min = ReadRef(c);
  return r;
}

// Gives 0 on any failure, so a loop over the count then runs no times.
int32_t ReadCount(EffectReadContext& c, const char* what, int32_t cap, size_t bytesEach) {
  const int32_t count = c.in.I32();
  if (!c.ok()) return 0;
  if (count < 0 || count > cap) {
    c.in.Fail("%s count %d is not within 0..%d", what, count, cap);
    return 0;
  }
  // The count is known not to be negative here, so the cast keeps its value. For example, 100
  // entries of 16 bytes need 1,600 bytes and fail with 1,000 left.
  if (static_cast<size_t>(count) * bytesEach > c.in.Left()) {
    c.in.Fail("%d %s need %zu bytes, %zu left", count, what, count * bytesEach, c.in.Left());
    return 0;
  }
  return count;
}

EffectVec2 ReadVec2(EffectReadContext& c) {
  EffectVec2 v;
  v.x = c.in.F32();
  v.y = c.in.F32();
  return v;
}

EffectVec3 ReadVec3(EffectReadContext& c) {
  EffectVec3 v;
  v.x = c.in.F32();
  v.y = c.in.F32();
  v.z = c.in.F32();
  return v;
}

// The maximum is stored before the minimum; separate statements keep the reads in that order.
EffectRangeF ReadRandF(EffectReadContext& c) {
  EffectRangeF r;
  r.max = c.in.F32();
  r.min = c.in.F32();
  return r;
}

EffectRangeI ReadRandI(EffectReadContext& c) {
  EffectRangeI r;
  r.max = c.in.I32();
  r.min = c.in.I32();
  return r;
}

// Whole numbers past 16,777,216 may be rounded by the conversion: 16,777,217 becomes 16,777,216.
EffectRangeF ReadRandIAsFloat(EffectReadContext& c) {
  const EffectRangeI i = ReadRandI(c);
  EffectRangeF r;
  r.max = static_cast<float>(i.max);
  r.min = static_cast<float>(i.min);
  return r;
}

EffectRangeV2 ReadRandV2(EffectReadContext& c) {
  EffectRangeV2 r;
  r.max = ReadVec2(c);
  r.min = ReadVec2(c);
  return r;
}

EffectRangeV3 ReadRandV3(EffectReadContext& c) {
  EffectRangeV3 r;
  r.max = ReadVec3(c);
  r.min = ReadVec3(c);
  return r;
}

EffectColor ReadColor(EffectReadContext& c) {
  EffectColor color;
  color.r = c.in.U8();
  color.g = c.in.U8();
  color.b = c.in.U8();
  color.a = c.in.U8();
  return color;
}

EffectCubic ReadCubic(EffectReadContext& c) {
  EffectCubic cubic;
  cubic.a = c.in.F32();
  cubic.b = c.in.F32();
  cubic.c = c.in.F32();
  return cubic;
}
