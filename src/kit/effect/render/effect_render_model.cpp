// Models: each instance's mesh frame laid flat, faces culled by their winding on screen and drawn
// far to near.
#include <algorithm>
#include <cmath>
#include <vector>

#include "kit/effect/render/effect_render.h"

namespace {

// A face's corners with its depth (the mean world z: larger is farther) and its place in the
// mesh.
struct Face {
  EffectMeshVertex corner[3];
  float depth;
  size_t index;
};

const EffectModelMesh* MeshOf(const EffectRenderContext& ctx, const EffectNode& node) {
  const int32_t index = node.model.modelIndex;
  if (node.model.reference != 0 || index < 0 ||
      static_cast<size_t>(index) >= ctx.resources.models.size()) {
    return nullptr;
  }
  return ctx.resources.models[static_cast<size_t>(index)].get();
}

// The frame shown at the instance's age, frames taking one update each and looping.
const EffectModelMesh::Frame& FrameAt(const EffectModelMesh& mesh, float livingTime) {
  const size_t count = mesh.frames.size();
  const float t = livingTime >= 0 && livingTime < 2147483647.0f ? livingTime : 0;
  return mesh.frames[static_cast<size_t>(t) % count];
}

// Which faces a culling kind draws. Model files keep a face's corners clockwise as seen from
// outside, and the z mirror keeps them clockwise on screen: kind 0 draws those, kind 1 the
// others, kind 2 both.
bool FaceShown(const EffectMeshVertex (&c)[3], int32_t culling) {
  // Twice the signed area on the screen, whose y grows downwards: positive when clockwise.
  const float area = (c[1].x - c[0].x) * (c[2].y - c[0].y) - (c[2].x - c[0].x) * (c[1].y - c[0].y);
  if (culling == 2) return true;
  return culling == 1 ? area < 0 : area > 0;
}

void BuildModel(EffectRenderContext& ctx, const EffectNode& node, int32_t nodeIndex,
                const EffectModelMesh& mesh, const EffectDrawInstance& instance) {
  const EffectModelMesh::Frame& shape = FrameAt(mesh, instance.livingTime);
  if (!FiniteMatrix(instance.global) ||
      !ctx.Afford(shape.indices.size() / 3, shape.vertices.size())) {
    return;
  }
  const EffectFrame frame = BillboardFrame(instance, node.model.billboard);
  const float scale = ctx.SizeScale();
  const EffectColor color = ctx.WithAllColor(instance.color);
  const float* uv = instance.uv;
  static thread_local std::vector<EffectMeshVertex> placed;
  static thread_local std::vector<float> depth;
  placed.clear();
  depth.clear();
  for (const EffectModelMesh::Vertex& v : shape.vertices) {
    // The file's right-handed model seen under the left-handed stage: z mirrored.
    const EffectVec3 p =
        frame.At(v.position.x * scale, v.position.y * scale, -v.position.z * scale);
    const EffectVec2 pixel = ToPixel(p);
    placed.push_back({pixel.x, pixel.y, v.uv.x * uv[2] + uv[0], v.uv.y * uv[3] + uv[1],
                      PackColor(EffectMulColor(v.color, color))});
    depth.push_back(p.z);
  }
  static thread_local std::vector<Face> faces;
  faces.clear();
  const size_t count = placed.size();
  for (size_t t = 0; t + 2 < shape.indices.size(); t += 3) {
    const uint32_t a = shape.indices[t], b = shape.indices[t + 1], c = shape.indices[t + 2];
    if (a >= count || b >= count || c >= count) continue;
    Face face{{placed[a], placed[b], placed[c]}, (depth[a] + depth[b] + depth[c]) / 3, t};
    // A face whose depth is not a number has no place in the order (nor on the screen).
    if (!std::isnan(face.depth) && FaceShown(face.corner, node.model.culling)) {
      faces.push_back(face);
    }
  }
  // Faces of equal depth keep the mesh's order: told apart here rather than by a stable sort,
  // which would ask for a buffer at every instance drawn.
  std::sort(faces.begin(), faces.end(), [](const Face& x, const Face& y) {
    return x.depth != y.depth ? x.depth > y.depth : x.index < y.index;
  });
  ctx.UseLookOf(instance);
  for (const Face& face : faces) {
    ctx.AddTriangle(face.corner[0], face.corner[1], face.corner[2]);
  }
  ctx.Report(node, nodeIndex, instance, frame, {1, 1}, color);
}

}  // namespace

void BuildModels(EffectRenderContext& ctx, const EffectNode& node, const EffectDrawGroup& group) {
  const EffectModelMesh* mesh = MeshOf(ctx, node);
  if (!mesh || mesh->frames.empty()) return;
  static thread_local std::vector<int> order;
  InstanceOrder(group, false, node.depth.zSort, &order);
  for (int index : order) {
    BuildModel(ctx, node, group.node, *mesh, group.instances[static_cast<size_t>(index)]);
  }
}
