// Reading an effect file: the container's chunks, the body's header and resource tables, and the
// rules that pick the layout of the older bodies.
#include "kit/effect/read/effect_reader.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "kit/effect/read/effect_byte_reader.h"
#include "kit/effect/read/effect_reader_context.h"

namespace {

constexpr int32_t kMaxTableEntries = 1024;
constexpr int32_t kMaxStringUnits = 1024;
constexpr int32_t kMaxScriptBytes = 102400;
// A draw slot for each node at most.
constexpr int32_t kMaxDrawSlots = kEffectMaxNodes;

// The versions the editor has written: the early numbered ones, then one per release and alpha.
bool IsKnownVersion(int32_t v) {
  return (v >= 0 && v <= 15) || v == 1500 || (v >= 1600 && v <= 1608) || v == 1610 ||
         (v >= 1700 && v <= 1705) || v == 1710 || (v >= 1800 && v <= 1802) || v == 1810;
}

// A path: a unit count that includes the final 0, then UTF-16LE units. A 0 before the end is
// kept, so that the name is refused when it is used rather than quietly cut short.
std::u16string ReadString(EffectReadContext& c) {
  const int32_t units = c.in.I32();
  if (!c.ok()) return {};
  if (units < 0 || units > kMaxStringUnits) {
    c.in.Fail("path of %d units is not within 0..%d", units, kMaxStringUnits);
    return {};
  }
  if (static_cast<size_t>(units) * 2 > c.in.Left()) {
    c.in.Fail("path of %d units with %zu bytes left", units, c.in.Left());
    return {};
  }
  std::u16string text;
  for (int32_t i = 0; i < units; ++i) text.push_back(c.in.U16());
  while (!text.empty() && text.back() == 0) text.pop_back();
  return text;
}

void ReadStringTable(EffectReadContext& c, const char* what, std::vector<std::u16string>* out) {
  const int32_t count = ReadCount(c, what, kMaxTableEntries, 4);
  out->reserve(count);
  for (int32_t i = 0; i < count && c.ok(); ++i) out->push_back(ReadString(c));
}

int32_t ReadProceduralKind(EffectReadContext& c, const char* what, int32_t last) {
  return ReadEnum(c, what, 0, last);
}

// Meshes generated at load: walked and counted, not built.
void SkipProceduralModel(EffectReadContext& c) {
  const bool latest = c.From(1608);
  if (ReadProceduralKind(c, "procedural model kind", 1) == 0) {
    c.in.Skip(latest ? 20 : 16);
  } else {
    ReadProceduralKind(c, "procedural ribbon cross section", 2);
    c.in.Skip(36);
  }
  static constexpr size_t kPrimitiveBytes[] = {12, 8, 12, 32};
  c.in.Skip(kPrimitiveBytes[ReadProceduralKind(c, "procedural primitive", 3)]);
  ReadProceduralKind(c, "procedural axis", 2);
  c.in.Skip(24 + 72 + 24 + 8 + (latest ? 12 + 8 + 36 + 16 : 0));
}

void ReadCurvesAndProceduralModels(EffectReadContext& c) {
  ReadStringTable(c, "curves", &c.data.curves);
  // A procedural model takes at least 164 bytes.
  c.data.proceduralModelCount = ReadCount(c, "procedural models", kMaxTableEntries, 164);
  for (int32_t i = 0; i < c.data.proceduralModelCount && c.ok(); ++i) SkipProceduralModel(c);
}

void ReadDynamicParameters(EffectReadContext& c) {
  const int32_t inputs = ReadCount(c, "dynamic inputs", kMaxTableEntries, 4);
  for (int32_t i = 0; i < inputs; ++i) {
    const float v = c.in.F32();
    if (i < 4) c.data.dynamicInputs[i] = v;
  }
  const int32_t equations = ReadCount(c, "dynamic equations", kMaxTableEntries, 4);
  c.data.equations.resize(equations);
  for (EffectEquation& equation : c.data.equations) {
    const int32_t size = ReadCount(c, "script bytes", kMaxScriptBytes, 1);
    if (!c.ok()) return;
    DecodeEffectEquation(c.in.Data() + c.in.Position(), size, &equation);
    c.in.Skip(size);
  }
}

void ReadCulling(EffectReadContext& c) {
  c.data.cullingShape = ReadEnum(c, "culling shape", 0, 1);
  if (c.data.cullingShape != 1) return;
  c.data.cullingRadius = c.in.F32();
  c.data.cullingCentre = ReadVec3(c);
}

void ReadHeader(EffectReadContext& c) {
  EffectData& d = c.data;
  ReadStringTable(c, "colour textures", &d.colorTextures);
  if (c.From(9) && !c.earlyNine) {
    ReadStringTable(c, "normal textures", &d.normalTextures);
    ReadStringTable(c, "distortion textures", &d.distortionTextures);
  }
  if (c.From(1)) ReadStringTable(c, "sounds", &d.sounds);
  if (c.From(6)) ReadStringTable(c, "models", &d.models);
  if (c.From(15)) ReadStringTable(c, "materials", &d.materials);
  if (c.From(1607)) ReadCurvesAndProceduralModels(c);
  if (c.From(14)) ReadDynamicParameters(c);
  if (c.From(1600) && !c.From(1607)) ReadCurvesAndProceduralModels(c);
  if (c.From(13)) {
    d.drawSlotCount = ReadEnum(c, "draw slot count", 0, kMaxDrawSlots);
    d.backSlotCount = ReadEnum(c, "back slot count", 0, kMaxDrawSlots);
  }
  if (c.From(2)) d.magnification = c.in.F32();
  if (c.From(11)) d.defaultSeed = c.in.I32();
  if (c.From(9)) ReadCulling(c);
  if (c.From(1702) || c.lodBlock) {
    for (float& distance : d.lodDistance) distance = c.in.F32();
  }
}

struct BodyLayout {
  bool earlyNine = false;
  bool lodBlock = false;
};

// False with the reason; `headerFailed` tells whether the walk failed before the root's marker
// was found where the header ends.
bool ReadBodyAs(const uint8_t* bytes, size_t size, BodyLayout layout, EffectData* out,
                std::string* why, bool* headerFailed) {
  *out = EffectData();
  EffectByteReader in(bytes, size);
  EffectReadContext c{in, *out};
  c.earlyNine = layout.earlyNine;
  c.lodBlock = layout.lodBlock;
  in.where = "header";
  in.Skip(4);  // the magic, already checked
  out->version = c.version = in.I32();
  ReadHeader(c);
  EffectByteReader probe = in;
  *headerFailed = !in.ok() || probe.I32() != kEffectNodeRoot;
  ReadNodeTree(c);
  if (in.ok() && in.Left() != 0) {
    in.where.clear();
    in.Fail("%zu bytes after the node tree (a misread header leaves some)", in.Left());
  }
  if (!in.ok()) *why = in.Error();
  return in.ok();
}

bool IsTag(const uint8_t* bytes, size_t size, const char* tag) {
  return size >= 4 && std::memcmp(bytes, tag, 4) == 0;
}

bool ReadBody(const uint8_t* bytes, size_t size, EffectData* out, std::string* why) {
  if (!IsTag(bytes, size, "SKFE") || size < 8) {
    *why = "not an effect body";
    return false;
  }
  EffectByteReader version(bytes + 4, size - 4);
  const int32_t v = version.I32();
  if (!IsKnownVersion(v)) {
    *why = "version " + std::to_string(v) + " is not one the editor wrote";
    return false;
  }
  bool headerFailed = false;
  if (ReadBodyAs(bytes, size, {}, out, why, &headerFailed)) return true;
  if (!headerFailed) return false;
  // Bodies whose header does not lead to the root: an early version 9 lacks two tables, and
  // fallback bodies from the later editor carry LOD distances their version predates.
  BodyLayout retry;
  if (v == 9) {
    retry.earlyNine = true;
  } else if (v >= 15 && v < 1702) {
    retry.lodBlock = true;
  } else {
    return false;
  }
  std::string retryWhy;
  if (!ReadBodyAs(bytes, size, retry, out, &retryWhy, &headerFailed)) return false;
  why->clear();
  return true;
}

// Chunks of a tag and a size; the first body chunk is the effect.
bool ReadContainer(const uint8_t* bytes, size_t size, EffectData* out, std::string* why) {
  EffectByteReader in(bytes, size);
  in.where = "container";
  in.Skip(8);  // magic, container version
  const uint8_t* body = nullptr;
  size_t bodySize = 0;
  while (in.ok() && in.Left() > 0) {
    const size_t tag = in.Position();
    in.Skip(4);
    const uint32_t length = in.U32();
    if (in.ok() && length > in.Left()) in.Fail("chunk of %u bytes, %zu left", length, in.Left());
    if (in.ok() && !body && IsTag(bytes + tag, 4, "BIN_")) {
      body = bytes + in.Position();
      bodySize = length;
    }
    in.Skip(length);
  }
  if (!in.ok()) {
    *why = in.Error();
    return false;
  }
  if (!body) {
    *why = "container holds no effect body";
    return false;
  }
  return ReadBody(body, bodySize, out, why);
}

}  // namespace

bool ReadEffectFile(const uint8_t* bytes, size_t size, EffectData* out, std::string* why) {
  if (IsTag(bytes, size, "EFKE")) return ReadContainer(bytes, size, out, why);
  return ReadBody(bytes, size, out, why);
}
