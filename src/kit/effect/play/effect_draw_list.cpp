// What a playing effect hands the renderer: its drawn nodes in draw order, each node's groups in
// creation order, and of each group the instances still active.
#include <algorithm>
#include <utility>

#include "kit/effect/play/effect_appearance.h"
#include "kit/effect/play/effect_player.h"

namespace {

bool NodeShown(const PlayingEffect& effect, const EffectNode& node) {
  if (!node.drawn) return false;
  // Distortion needs the screen behind it; a view offset puts the instance behind the camera.
  if (node.renderer.material == 6 || node.translation.kind == 5) return false;
  const bool inMask = (node.lodMask >> effect.lodLevel) & 1;
  return inMask || node.lodBehaviour == 1;
}

// A flipbook that blends into its next cell: where the next cell lies from the drawn one and how
// far the instance is through the drawn one.
void DescribeCellBlend(const EffectInstance& inst, EffectDrawInstance* out) {
  const EffectUV& uv = inst.node->renderer.uv[kEffectSlotColor];
  if (uv.kind != 2 || uv.interpolation != 1) return;
  const EffectFlipbookPlace place = EffectFlipbookAt(inst);
  const int64_t cellsX = std::max(uv.cellsX, 1);
  const int64_t from = EffectFlipbookCell(uv, place.cell);
  const int64_t to = EffectFlipbookCell(uv, place.cell + 1);
  out->cellShift[0] = uv.rect[2] * static_cast<float>(to % cellsX - from % cellsX);
  out->cellShift[1] = uv.rect[3] * static_cast<float>(to / cellsX - from / cellsX);
  out->cellBlend = place.share;
}

EffectDrawInstance Describe(const EffectInstance& inst) {
  EffectDrawInstance out;
  out.global = inst.global;
  out.color = inst.finalColor;
  std::copy(inst.uv, inst.uv + 4, out.uv);
  out.livingTime = inst.livingTime;
  out.direction = inst.direction;
  out.ringStartAngle = inst.ringStartAngle;
  out.ringEndAngle = inst.ringEndAngle;
  out.ringOuter = inst.ringOuter;
  out.ringInner = inst.ringInner;
  out.ringCenterRatio = inst.ringCenterRatio;
  std::copy(inst.ringColor, inst.ringColor + 3, out.ringColor);
  std::copy(inst.trackColor, inst.trackColor + 6, out.trackColor);
  out.alphaCutoff = inst.alphaCutoff;
  DescribeCellBlend(inst, &out);
  return out;
}

}  // namespace

void BuildEffectDrawList(const PlayingEffect& effect, EffectDrawList* list) {
  for (EffectDrawGroup& group : list->groups) list->spare.push_back(std::move(group));
  list->groups.clear();
  list->hasAllColor = effect.hasAllColor;
  list->allColor = effect.allColor;
  list->magnification = effect.content->prepared.magnification;
  list->nodeScale = effect.content->prepared.nodeScale;
  list->effectScale = effect.scale.x;
  list->name = effect.content->path.c_str();
  list->notices = effect.notices;
  list->cutSaid = &effect.content->drawCutReported;
  const PreparedEffect& prepared = effect.content->prepared;
  for (int32_t index : prepared.drawOrder) {
    const EffectNode& node = prepared.data.nodes[static_cast<size_t>(index)];
    if (!NodeShown(effect, node)) continue;
    for (const auto& group : effect.groups[static_cast<size_t>(index)]) {
      EffectDrawGroup drawn;
      if (!list->spare.empty()) {
        drawn = std::move(list->spare.back());
        list->spare.pop_back();
      }
      drawn.node = index;
      drawn.instances.clear();
      for (const EffectInstance* inst : group->instances)
        if (inst->IsActive() && inst->matrixValid) drawn.instances.push_back(Describe(*inst));
      if (drawn.instances.empty())
        list->spare.push_back(std::move(drawn));
      else
        list->groups.push_back(std::move(drawn));
    }
  }
}
