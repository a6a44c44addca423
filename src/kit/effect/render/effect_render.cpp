// Drawing a playing effect's list: each group in the list's order through its node's renderer,
// consecutive groups of one look gathered into one compositor draw.
#include "kit/effect/render/effect_render.h"

#include <algorithm>
#include <cmath>

#include "kit/draw/draw_record.h"
#include "kit/draw/graph_store.h"
#include "kit/effect/play/effect_cut_notices.h"
#include "kit/effect/play/effect_prepare.h"
#include "kit/system.h"

namespace {

// The graph of the node's colour texture; -1 (drawn white) when the node names none or its file
// could not be read.
int32_t ColorGraphOf(const EffectNode& node, const EffectResources& resources) {
  const int32_t index = node.renderer.texture[kEffectSlotColor];
  if (index < 0 || static_cast<size_t>(index) >= resources.colorTextures.size()) return -1;
  return resources.colorTextures[static_cast<size_t>(index)];
}

// The emissive scale in the compositor's 1/256 steps; one that is not a number leaves colours.
int32_t EmissiveOf(float scale) {
  if (std::isnan(scale)) return kEffectEmissiveOne;
  if (!(scale > 0)) return 0;
  if (scale >= static_cast<float>(kEffectEmissiveMost) / kEffectEmissiveOne) {
    return kEffectEmissiveMost;
  }
  return static_cast<int32_t>(std::lround(scale * kEffectEmissiveOne));
}

EffectMeshStyle LookOf(const EffectNode& node, const EffectResources& resources) {
  EffectMeshStyle style;
  style.graph = ColorGraphOf(node, resources);
  style.filter = node.renderer.filter[kEffectSlotColor] == 0 ? kDrawNearest : kDrawBilinear;
  const int32_t wrap = node.renderer.wrap[kEffectSlotColor];
  style.wrap = wrap == 1 ? kWrapClamp : wrap == 2 ? kWrapMirror : kWrapRepeat;
  style.blend = node.renderer.blend;
  style.emissive = EmissiveOf(node.renderer.emissiveScale);
  const EffectUV& uv = node.renderer.uv[kEffectSlotColor];
  style.cellBlend = uv.kind == 2 && uv.interpolation == 1 ? 1 : 0;
  return style;
}

// The cutoff threshold as the byte the compositor compares alpha with: a pixel of alpha a (0..255)
// goes when a / 255 <= t, that is when a <= floor(255 t).
int32_t CutoffByte(float threshold) {
  if (!(threshold > 0)) return 0;  // also NaN
  if (threshold >= 1) return 255;
  return static_cast<int32_t>(std::floor(threshold * 255.0f));
}

bool SameLook(const EffectMeshStyle& a, const EffectMeshStyle& b) {
  return a.graph == b.graph && a.filter == b.filter && a.wrap == b.wrap && a.blend == b.blend &&
         a.cutoff == b.cutoff && a.emissive == b.emissive && a.cellBlend == b.cellBlend;
}

// The cell weight in the compositor's bytes; 0 for a share that is not a number.
int32_t CellWeight(float share) {
  if (!(share > 0)) return 0;
  return share >= 1 ? 255 : static_cast<int32_t>(std::lround(share * 255.0f));
}

// The first draw that left triangles out says how many, and why: once per effect file when the
// draw list names the manager's notices, the file's name looked up once per loaded effect.
void LogCut(const EffectDrawList& list, const EffectRenderContext& ctx) {
  if (list.cutSaid) {
    if (*list.cutSaid) return;
    *list.cutSaid = true;
  }
  const char* name = list.name ? list.name : "";
  if (list.notices && !list.notices->First(EffectCut::kDraw, name)) return;
  const size_t all = ctx.handed + ctx.leftOut;
  if (ctx.overTime) {
    KitLog(kKitLogWarning,
           "effects: %s: %zu of its %zu triangles left undrawn this frame: the frame's effects "
           "had taken their share of the frame's time",
           name, ctx.leftOut, all);
  } else if (ctx.overFrame) {
    KitLog(kKitLogWarning,
           "effects: %s: %zu of its %zu triangles left undrawn this frame: the frame's effects "
           "had spent the %lld ms of filling they may take",
           name, ctx.leftOut, all, static_cast<long long>(kEffectFrameWork / 1'000'000));
  } else {
    KitLog(kKitLogWarning,
           "effects: %s: %zu of its %zu triangles left undrawn this frame: more than %zu "
           "triangles in one draw",
           name, ctx.leftOut, all, kMaxEffectTriangles);
  }
}

// One group of the list through its node's renderer.
void BuildGroup(EffectRenderContext& ctx, const EffectDrawGroup& group) {
  const EffectData& data = ctx.data;
  if (group.node < 0 || static_cast<size_t>(group.node) >= data.nodes.size()) return;
  const EffectNode& node = data.nodes[static_cast<size_t>(group.node)];
  if (!EffectNodeDrawnFlat(node) || group.instances.empty()) return;
  ctx.nodeStyle = LookOf(node, ctx.resources);
  switch (node.kind) {
    case kEffectNodeSprite:
      BuildSprites(ctx, node, group);
      break;
    case kEffectNodeRing:
      BuildRings(ctx, node, group);
      break;
    case kEffectNodeRibbon:
      BuildRibbon(ctx, node, group);
      break;
    case kEffectNodeTrack:
      BuildTrack(ctx, node, group);
      break;
    case kEffectNodeModel:
      BuildModels(ctx, node, group);
      break;
    default:
      break;
  }
}

// The triangles whose set-up the frame's budget still has.
size_t SetUpsLeft(const EffectDrawBudget& budget) {
  return budget.left > 0 ? static_cast<size_t>(budget.left / kEffectTriangleWork) : 0;
}

}  // namespace

void EffectRenderContext::UseLookOf(const EffectDrawInstance& instance) {
  EffectMeshStyle style = nodeStyle;
  style.cutoff = CutoffByte(instance.alphaCutoff);
  if (style.cellBlend) {
    batch.cell = {instance.cellShift[0], instance.cellShift[1], CellWeight(instance.cellBlend)};
  }
  if (SameLook(style, batch.style) && batch.vertices.size() < kMaxBatchVertices) return;
  Flush();
  batch.style = style;
}

void EffectRenderContext::Flush() {
  if (!batch.vertices.empty()) {
    handed += batch.vertices.size() / 3;
    DrawEffectMesh(batch.style, batch.vertices.data(), static_cast<int>(batch.vertices.size()),
                   batch.style.cellBlend ? batch.cells.data() : nullptr);
  }
  batch.vertices.clear();
  batch.cells.clear();
}

void EffectRenderContext::Spend(int64_t work) {
  budget.left -= work;
  budget.unrun += work;
}

bool EffectRenderContext::TimeLeft(int64_t work) {
  if (overTime) return false;
  const int64_t floored = std::min(work, budget.floor);
  budget.floor -= floored;
  if (floored == work) return true;
  budget.sinceReading += work - floored;
  if (!budget.time.bounded || budget.sinceReading < kEffectWorkPerReading) return true;
  budget.sinceReading = 0;
  if (budget.unrun > 0) {
    // What waits is run now, so that the clock sees it: the batch, then the screen's record.
    Flush();
    if (Graph* target = CurrentTarget()) FlushStore(*target->store);
    budget.unrun = 0;
  }
  overTime = budget.time.Spent();
  return !overTime;
}

bool EffectRenderContext::Skipped() {
  return budget.turn && budget.turn->Skips();
}

void EffectRenderContext::Refuse() {
  refused = true;
  if (budget.turn) budget.turn->Refuse();
}

bool EffectRenderContext::Afford(size_t triangles, size_t vertices) {
  if (Skipped()) return false;
  // Both at most a few billion (counts read from files), so the work stays far within range.
  const int64_t work = static_cast<int64_t>(triangles) * kEffectTriangleWork +
                       static_cast<int64_t>(vertices) * kEffectVertexWork;
  if (triangles > trianglesLeft || work > budget.left || !TimeLeft(work)) {
    overFrame = overFrame || (!overTime && work > budget.left);
    leftOut += triangles;
    Refuse();
    return false;
  }
  trianglesLeft -= triangles;
  Spend(work);
  return true;
}

int EffectRenderContext::AffordStrip(int asked, size_t instances) {
  int division = StripDivision(asked, instances);
  if (instances < 2) return division;
  const size_t each = 4 * (instances - 1);  // triangles per step of the division
  if (Skipped()) return 0;
  const size_t setUps = SetUpsLeft(budget);
  const size_t most = std::min(trianglesLeft, setUps) / each;
  if (most < static_cast<size_t>(division)) {
    overFrame = overFrame || setUps < trianglesLeft;
    leftOut += each * (static_cast<size_t>(division) - most);
    Refuse();
    if (most == 0) return 0;
    division = static_cast<int>(most);
  }
  const int64_t work =
      static_cast<int64_t>(each * static_cast<size_t>(division)) * kEffectTriangleWork;
  if (!TimeLeft(work)) {
    leftOut += each * static_cast<size_t>(division);
    Refuse();
    return 0;
  }
  trianglesLeft -= each * static_cast<size_t>(division);
  Spend(work);
  return division;
}

bool EffectRenderContext::AddQuad(const EffectMeshVertex (&q)[4]) {
  const int64_t work = EffectTriangleFillWork(batch.style, q[3], q[1], q[0], area) +
                       EffectTriangleFillWork(batch.style, q[3], q[0], q[2], area);
  if (work > budget.left || !TimeLeft(work)) {
    overFrame = overFrame || !overTime;
    leftOut += 2;
    Refuse();
    return false;
  }
  Spend(work);
  batch.AddQuad(q);
  return true;
}

bool EffectRenderContext::AddTriangle(const EffectMeshVertex& a, const EffectMeshVertex& b,
                                      const EffectMeshVertex& c) {
  const int64_t work = EffectTriangleFillWork(batch.style, a, b, c, area);
  if (work > budget.left || !TimeLeft(work)) {
    overFrame = overFrame || !overTime;
    ++leftOut;
    Refuse();
    return false;
  }
  Spend(work);
  batch.AddTriangle(a, b, c);
  return true;
}

void EffectRenderContext::Report(const EffectNode& node, int32_t nodeIndex,
                                 const EffectDrawInstance& instance, const EffectFrame& frame,
                                 EffectVec2 extent, EffectColor color) {
  if (!drawn) return;
  EffectDrawnInstance d = DrawnOf(node, nodeIndex, instance, color);
  const EffectVec2 centre = ToPixel(frame.origin);
  d.x = centre.x;
  d.y = centre.y;
  d.width = extent.x * std::hypot(frame.axis[0].x, frame.axis[0].y);
  d.height = extent.y * std::hypot(frame.axis[1].x, frame.axis[1].y);
  d.angle = std::atan2(frame.axis[0].y, frame.axis[0].x);
  drawn->push_back(d);
}

size_t DrawEffectList(const EffectData& data, const EffectResources& resources,
                      const EffectDrawList& list, std::vector<EffectDrawnInstance>* drawn,
                      EffectDrawBudget* budget) {
  // Kept between draws, so a steady effect gathers its triangles without allocating.
  static thread_local std::vector<EffectMeshVertex> vertices;
  static thread_local std::vector<EffectMeshCellBlend> cells;
  EffectDrawBudget own;
  EffectRenderContext ctx{data, resources, list, drawn, budget ? *budget : own, {}, {}};
  ctx.batch.vertices.swap(vertices);
  ctx.batch.vertices.clear();
  ctx.batch.cells.swap(cells);
  ctx.batch.cells.clear();
  // A draw whose turn starts past its first pieces draws those after the others.
  do {
    for (const EffectDrawGroup& group : list.groups) BuildGroup(ctx, group);
  } while (ctx.budget.turn && ctx.budget.turn->StartSecondPass());
  ctx.Flush();
  ctx.batch.vertices.swap(vertices);
  ctx.batch.cells.swap(cells);
  if (ctx.leftOut > 0) ctx.budget.cut = true;
  if (ctx.refused) LogCut(list, ctx);
  return ctx.handed;
}
