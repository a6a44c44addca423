// Inside the kit: decoding effect files. Every count, index and size is checked against the bytes
// there are and a cap before anything is allocated; a file that breaks a rule is refused whole.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "kit/effect/effect_data.h"

// The most nodes an effect may have below its root: as many as the draw slots a file may name.
// A node decodes to some 6 KB and a loaded effect keeps two copies of each (the file's and the
// player's), so this bounds an effect at about 13 MB and its load at a few tens of milliseconds;
// the editor's effects have tens of nodes.
constexpr int32_t kEffectMaxNodes = 1024;

// What a model file may decode to, over all its frames. The editor's models have 24 vertices and
// 12 triangles, and a mesh made for an effect is a low shape of tens to a few thousand vertices,
// perhaps over a few frames; 16,384 of each leaves room for that, decodes in a millisecond or two
// into under 600 KB, and keeps the file under 1.4 MB.
constexpr int32_t kEffectMaxModelVertices = 16384;
constexpr int32_t kEffectMaxModelFaces = 16384;
// What a curve file may decode to. Neither the editor's effects nor the sample's use curves; a
// path drawn or exported for an effect has tens to hundreds of control points. 4,096 leaves room
// for ten times that in 128 KB; a usable curve has as many knots as points and its order (at
// most 16), the rest is room.
constexpr int32_t kEffectMaxCurvePoints = 4096;
constexpr int32_t kEffectMaxCurveKnots = kEffectMaxCurvePoints + 64;

// An effect body ("SKFE") or a container ("EFKE", whose first body is read). False with `why`
// set to one line saying what is wrong (and `out` left in an unspecified state).
bool ReadEffectFile(const uint8_t* bytes, size_t size, EffectData* out, std::string* why);
// A model file (".efkmodel").
bool ReadEffectModelFile(const uint8_t* bytes, size_t size, EffectModelMesh* out, std::string* why);
// A NURBS curve file (".efkcurve").
bool ReadEffectCurveFile(const uint8_t* bytes, size_t size, EffectCurveFile* out, std::string* why);
