// Arbitrary bytes as an effect file (a body or a container), a model file and a curve file. An
// accepted effect must be a tree the player can walk with every index inside its table, and it is
// played a few updates (no file it names is opened) and leaves the pool empty once released; an
// accepted model's faces must name its vertices, and a model or curve must be within what one
// may decode to; a refusal must say why.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "kit/effect.h"
#include "kit/effect/effect_manager.h"
#include "kit/effect/read/effect_reader.h"

namespace {

void CheckIndex(int32_t index, size_t tableSize) {
  if (index < -1 || (index >= 0 && static_cast<size_t>(index) >= tableSize)) std::abort();
}

void CheckNode(const EffectData& d, size_t i) {
  const EffectNode& n = d.nodes[i];
  if ((i == 0) != (n.kind == kEffectNodeRoot) || (i == 0) != (n.parent == -1)) std::abort();
  for (const int32_t child : n.children) {
    if (child <= static_cast<int32_t>(i) || static_cast<size_t>(child) >= d.nodes.size() ||
        d.nodes[static_cast<size_t>(child)].parent != static_cast<int32_t>(i)) {
      std::abort();
    }
  }
  size_t largestTable = d.colorTextures.size();
  if (d.normalTextures.size() > largestTable) largestTable = d.normalTextures.size();
  if (d.distortionTextures.size() > largestTable) largestTable = d.distortionTextures.size();
  for (const int32_t texture : n.renderer.texture) CheckIndex(texture, largestTable);
  if (n.model.reference == 0) CheckIndex(n.model.modelIndex, d.models.size());
  if (n.sound.kind == 1) CheckIndex(n.sound.wave, d.sounds.size());
  if (n.translation.kind == 4) CheckIndex(n.translation.nurbsIndex, d.curves.size());
  CheckIndex(n.rotation.refFixed, d.equations.size());
}

void CheckEffect(const EffectData& d) {
  if (d.nodes.empty() || d.nodes.size() > static_cast<size_t>(kEffectMaxNodes) + 1) std::abort();
  for (size_t i = 0; i < d.nodes.size(); ++i) CheckNode(d, i);
  for (const EffectEquation& e : d.equations) {
    if (!e.valid) continue;
    for (const EffectEquation::Operator& op : e.operators) {
      for (const int32_t r : op.outputs) {
        if (r < 0 || r >= e.registerCount) std::abort();
      }
    }
  }
}

void CheckMesh(const EffectModelMesh& mesh) {
  if (mesh.frames.empty()) std::abort();
  size_t vertices = 0, faces = 0;
  for (const EffectModelMesh::Frame& frame : mesh.frames) {
    if (frame.indices.size() % 3 != 0) std::abort();
    for (const uint32_t index : frame.indices) {
      if (index >= frame.vertices.size()) std::abort();
    }
    vertices += frame.vertices.size();
    faces += frame.indices.size() / 3;
  }
  if (vertices > size_t{kEffectMaxModelVertices} || faces > size_t{kEffectMaxModelFaces})
    std::abort();
}

void CheckCurve(const EffectCurveFile& curve) {
  if (curve.points.size() > size_t{kEffectMaxCurvePoints} ||
      curve.knots.size() > size_t{kEffectMaxCurveKnots})
    std::abort();
}

// One runtime for every input, as the engine has: starting one makes its whole pool. Each input
// leaves it empty, and an effect without a seed of its own gets the same one every time, so an
// input plays alike whatever ran before it.
EffectManager* Runtime() {
  static EffectManager* const manager = [] {
    EffectManager* m = CreateEffectManager(8000);
    SetEffectProjection2D(m, 640, 480);
    SetEffectNameResolver(m, [](const std::string&) { return std::string(); });
    return m;
  }();
  return manager;
}

// The update's budget keeps each update short whatever the effect asks.
void Play(const EffectData& d) {
  EffectManager* manager = Runtime();
  const int handle = LoadEffectData(manager, d, "fuzz.efk", 1);
  if (handle < 0) return;
  if (PlayEffect(manager, handle, 320, -240, 0) == 0) {
    if (d.defaultSeed < 0) SetEffectRandomSeed(manager, handle, 1);
    for (int k = 0; k < 4; ++k) UpdateEffectManager(manager, 1.0f);
    EffectDrawList list;
    BuildEffectDrawListFor(manager, handle, &list);
  }
  ReleaseEffect(manager, handle);
  // A released effect's instances are killed, then freed over two updates.
  for (int k = 0; k < 3; ++k) UpdateEffectManager(manager, 1.0f);
  if (EffectPoolUsed(manager) != 0) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string why;
  EffectData effect;
  if (ReadEffectFile(data, size, &effect, &why)) {
    CheckEffect(effect);
    Play(effect);
  } else if (why.empty()) {
    std::abort();
  }
  EffectModelMesh mesh;
  why.clear();
  if (ReadEffectModelFile(data, size, &mesh, &why)) {
    CheckMesh(mesh);
  } else if (why.empty()) {
    std::abort();
  }
  EffectCurveFile curve;
  why.clear();
  if (ReadEffectCurveFile(data, size, &curve, &why)) {
    CheckCurve(curve);
  } else if (why.empty()) {
    std::abort();
  }
  return 0;
}
