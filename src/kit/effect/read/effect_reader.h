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

// An effect body ("SKFE") or a container ("EFKE", whose first body is read). False with `why`
// set to one line saying what is wrong (and `out` left in an unspecified state).
bool ReadEffectFile(const uint8_t* bytes, size_t size, EffectData* out, std::string* why);
// A model file (".efkmodel").
bool ReadEffectModelFile(const uint8_t* bytes, size_t size, EffectModelMesh* out, std::string* why);
// A NURBS curve file (".efkcurve").
bool ReadEffectCurveFile(const uint8_t* bytes, size_t size, EffectCurveFile* out, std::string* why);
