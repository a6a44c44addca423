// Inside the kit's effect readers: the state of one walk over an effect body, the checked reads
// every part of the walk shares, and the readers of each part.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "kit/effect/effect_data.h"
#include "kit/effect/read/effect_byte_reader.h"

struct EffectReadContext {
  EffectByteReader& in;
  EffectData& data;
  int32_t version = 0;
  // A version-9 body written before the normal and distortion tables came in: it lacks them,
  // keeps the older common values and has no distortion fields.
  bool earlyNine = false;
  // A body that carries LOD distances although its version predates them (older bodies written
  // for old runtimes by the later editor).
  bool lodBlock = false;

  bool From(int32_t first) const { return version >= first; }
  bool ok() const { return in.ok(); }
};

// The reads below check what they read and fail the walk with a message naming `what`.

// An i32 within lo..hi.
int32_t ReadEnum(EffectReadContext& c, const char* what, int32_t lo, int32_t hi);
// An i32 that is -1 or an index below `tableSize` of the table named `table`.
int32_t ReadIndex(EffectReadContext& c, const char* what, size_t tableSize, const char* table);
// Fails unless `index` is -1 or below `tableSize`.
void CheckIndex(EffectReadContext& c, const char* what, int32_t index, size_t tableSize,
                const char* table);
// A dynamic equation index (-1 none), and a max-then-min pair of them.
int32_t ReadRef(EffectReadContext& c);
EffectRefRange ReadRefRange(EffectReadContext& c);
// A count within 0..cap whose items (at least `bytesEach` each) fit in the bytes left; 0 after a
// failure, so a loop over it does nothing.
int32_t ReadCount(EffectReadContext& c, const char* what, int32_t cap, size_t bytesEach);

// Values; every range is stored max first.
EffectVec2 ReadVec2(EffectReadContext& c);
EffectVec3 ReadVec3(EffectReadContext& c);
EffectRangeF ReadRandF(EffectReadContext& c);
EffectRangeF ReadRandIAsFloat(EffectReadContext& c);
EffectRangeI ReadRandI(EffectReadContext& c);
EffectRangeV2 ReadRandV2(EffectReadContext& c);
EffectRangeV3 ReadRandV3(EffectReadContext& c);
EffectColor ReadColor(EffectReadContext& c);
EffectCubic ReadCubic(EffectReadContext& c);

// A body that a size field announces: reads the size, then the body, and fails unless the body
// used exactly that many bytes.
template <class Body>
void ReadSized(EffectReadContext& c, const char* what, Body body) {
  const int32_t size = c.in.I32();
  if (!c.ok()) return;
  if (size < 0 || static_cast<size_t>(size) > c.in.Left()) {
    c.in.Fail("%s size %d with %zu bytes left", what, size, c.in.Left());
    return;
  }
  const size_t start = c.in.Position();
  body();
  if (c.ok() && c.in.Position() - start != static_cast<size_t>(size)) {
    c.in.Fail("%s size %d, its body used %zu", what, size, c.in.Position() - start);
  }
}

// Easings, curves, colours and gradients.
EffectEasing ReadEasing(EffectReadContext& c, int elements, int32_t refsFrom, int32_t extendedFrom);
// The scalar easing of rotation axes and ring values: sized and extended from 1608, the plain
// 28-byte form before (or always, with `plainForm`).
EffectEasing ReadSwitchedScalarEasing(EffectReadContext& c, bool plainForm = false);
void ReadCurve(EffectReadContext& c, int channels, bool timeline, EffectCurve* out);
EffectRandomColor ReadRandomColor(EffectReadContext& c);
void ReadGradient(EffectReadContext& c, EffectGradient* out);
void ReadColorParam(EffectReadContext& c, EffectColorParam* out);

// Node parameters.
void ReadTranslation(EffectReadContext& c, EffectTranslation* out);
void ReadForceFields(EffectReadContext& c, std::vector<EffectForceField>* out);
void ReadRotation(EffectReadContext& c, EffectRotation* out);
void ReadScaling(EffectReadContext& c, EffectScaling* out);
void ReadSpawnShape(EffectReadContext& c, EffectSpawnShape* out);
void ReadDepth(EffectReadContext& c, EffectDepth* out);
void ReadKillRule(EffectReadContext& c, EffectKillRule* out);
// True when collisions are switched on.
bool ReadCollisions(EffectReadContext& c);

// Drawing: the parts from the renderer-common values to the GPU block.
void ReadRendererParts(EffectReadContext& c, EffectNode* node);

// The node tree from the root marker on.
void ReadNodeTree(EffectReadContext& c);
// Scripts of the dynamic equations.
void DecodeEffectEquation(const uint8_t* bytes, size_t size, EffectEquation* out);
