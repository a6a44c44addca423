// Reading a model file: per frame, vertices (position, texture coordinates, colour) and triangles.
#include <cstdint>
#include <string>

#include "kit/effect/read/effect_byte_reader.h"
#include "kit/effect/read/effect_reader.h"

namespace {

constexpr int32_t kLastModelVersion = 6;
constexpr int32_t kMaxModelFrames = 4096;

// Version 0 has no colour, 1..5 a colour, 6 a second UV set and a colour.
size_t VertexBytes(int32_t version) {
  return version >= 6 ? 68 : version >= 1 ? 60 : 56;
}

// A count whose items fit in the bytes left and keep `*total` within `most`; it is added to
// `*total`.
int32_t ReadModelCount(EffectByteReader& in, const char* what, size_t bytesEach, int32_t most,
                       int32_t* total) {
  const int32_t count = in.I32();
  if (!in.ok()) return 0;
  if (count < 0 || static_cast<size_t>(count) * bytesEach > in.Left()) {
    in.Fail("%d %s with %zu bytes left", count, what, in.Left());
    return 0;
  }
  if (count > most - *total) {
    in.Fail("%d %s would make more than the %d a model may have", count, what, most);
    return 0;
  }
  *total += count;
  return count;
}

EffectModelMesh::Vertex ReadVertex(EffectByteReader& in, int32_t version) {
  EffectModelMesh::Vertex v;
  v.position = {in.F32(), in.F32(), in.F32()};
  in.Skip(36);  // normal, binormal, tangent
  v.uv = {in.F32(), in.F32()};
  if (version >= 6) in.Skip(8);  // second UV set
  if (version >= 1) v.color = {in.U8(), in.U8(), in.U8(), in.U8()};
  return v;
}

// Vertices and faces a model has so far, over its frames.
struct ModelTotals {
  int32_t vertices = 0, faces = 0;
};

void ReadFrame(EffectByteReader& in, int32_t version, ModelTotals* totals,
               EffectModelMesh::Frame* frame) {
  const int32_t vertices = ReadModelCount(in, "vertices", VertexBytes(version),
                                          kEffectMaxModelVertices, &totals->vertices);
  frame->vertices.resize(vertices);
  for (EffectModelMesh::Vertex& v : frame->vertices) v = ReadVertex(in, version);
  const int32_t faces = ReadModelCount(in, "faces", 12, kEffectMaxModelFaces, &totals->faces);
  frame->indices.resize(static_cast<size_t>(faces) * 3);
  for (uint32_t& index : frame->indices) {
    const int32_t i = in.I32();
    if (in.ok() && (i < 0 || i >= vertices)) {
      in.Fail("face index %d past the %d vertices", i, vertices);
    }
    index = static_cast<uint32_t>(i);
  }
}

}  // namespace

bool ReadEffectModelFile(const uint8_t* bytes, size_t size, EffectModelMesh* out,
                         std::string* why) {
  *out = EffectModelMesh();
  EffectByteReader in(bytes, size);
  in.where = "model";
  const int32_t version = in.I32();
  if (in.ok() && (version < 0 || version > kLastModelVersion)) {
    in.Fail("version %d is not 0..%d", version, kLastModelVersion);
  }
  if (version == 2 || version >= 5) in.F32();  // a scale nothing uses
  in.I32();                                    // model count, always one
  // A frame takes at least its two counts.
  int32_t framesRead = 0;
  const int32_t frames =
      version >= 5 ? ReadModelCount(in, "frames", 8, kMaxModelFrames, &framesRead) : 1;
  if (in.ok() && frames < 1) in.Fail("a model of no frames");
  out->frames.resize(in.ok() ? frames : 0);
  ModelTotals totals;
  for (size_t f = 0; f < out->frames.size() && in.ok(); ++f) {
    in.where = "model frame " + std::to_string(f);
    ReadFrame(in, version, &totals, &out->frames[f]);
  }
  in.where = "model";
  if (in.ok() && in.Left() != 0) in.Fail("%zu bytes after the last frame", in.Left());
  if (!in.ok()) {
    *why = in.Error();
    *out = EffectModelMesh();
  }
  return in.ok();
}
