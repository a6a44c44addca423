// Sprites: one quad per instance, corners placed by the node's billboard.
#include <cmath>
#include <vector>

#include "kit/effect/render/effect_render.h"

namespace {

// One index serves the corner positions, corner colours, texture coordinates and quad vertices, so
// reordering these names would mismatch the data.
enum Corner { kLowerLeft, kLowerRight, kUpperLeft, kUpperRight };

// Texture coordinates of each corner: the rectangle's top row (v = y) at the upper corners.
void CornerUVs(const float (&r)[4], EffectVec2 (&uv)[4]) {
  uv[kLowerLeft] = {r[0], r[1] + r[3]};
  uv[kLowerRight] = {r[0] + r[2], r[1] + r[3]};
  uv[kUpperLeft] = {r[0], r[1]};
  uv[kUpperRight] = {r[0] + r[2], r[1]};
}

}  // namespace

void BuildSprites(EffectRenderContext& ctx, const EffectNode& node, const EffectDrawGroup& group) {
  const EffectSpriteParams& sprite = node.sprite;
  EffectVec2 corner[4];
  for (int i = 0; i < 4; ++i) {
    // Scaled once before the loop, since the corners depend on the node and not on the instance.
    corner[i] = {sprite.cornerPosition[i].x * ctx.SizeScale(),
                 sprite.cornerPosition[i].y * ctx.SizeScale()};
  }
  static thread_local std::vector<int> order;
  InstanceOrder(group, sprite.drawOrder == 1, node.depth.zSort, &order);
  for (int index : order) {
    const EffectDrawInstance& instance = group.instances[static_cast<size_t>(index)];
    // The matrix is tested first, so an instance with a non-finite transform is dropped before
    // Afford is asked.
    if (!FiniteMatrix(instance.global) || !ctx.Afford(2)) continue;
    ctx.UseLookOf(instance);
    const EffectFrame frame = BillboardFrame(instance, sprite.billboard);
    EffectVec2 uv[4];
    CornerUVs(instance.uv, uv);
    EffectMeshVertex q[4];
    for (int i = 0; i < 4; ++i) {
      const EffectVec2 p = ToPixel(frame.At(corner[i].x, corner[i].y, 0));
      EffectColor c = instance.color;
      // Multiplying by white is not neutral: EffectMulByte turns 200 times 255 into 199, so nodes
      // without corner colours must skip this step.
      if (sprite.cornerColors) c = EffectMulColor(c, sprite.cornerColor[i]);
      q[i] = {p.x, p.y, uv[i].x, uv[i].y, PackColor(ctx.WithAllColor(c))};
    }
    // A quad that AddQuad turns down is left out of the report too.
    if (!ctx.AddQuad(q)) continue;
    if (ctx.drawn) {
      // The reported size is the mean of two opposite edges: a lower edge from -10 to 10 and an
      // upper one from -6 to 6 give 16.
      const float spanX = 0.5f * ((corner[kLowerRight].x + corner[kUpperRight].x) -
                                  (corner[kLowerLeft].x + corner[kUpperLeft].x));
      const float spanY = 0.5f * ((corner[kUpperLeft].y + corner[kUpperRight].y) -
                                  (corner[kLowerLeft].y + corner[kLowerRight].y));
      ctx.Report(node, group.node, instance, frame, {std::fabs(spanX), std::fabs(spanY)},
                 ctx.WithAllColor(instance.color));
    }
  }
}
