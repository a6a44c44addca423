/*
 * Makes the children that are due under a parent and works out the matrix a new instance is born
 * with. Each child costs one spawn attempt from the update's budget before CreateEffectInstance is
 * asked for it. Timing and burst sizes are drawn from the parent's generator, the birth place from
 * the instance's own, so adding, dropping or reordering a draw changes what a given seed plays.
 */
#include "kit/effect/play/effect_spawn.h"

#include <algorithm>
#include <cmath>

#include "kit/effect/play/effect_player.h"
#include "kit/effect/play/effect_storage.h"
#include "kit/effect/values/effect_math.h"

namespace {

const EffectNode& NodeOf(const EffectInstance& inst, int32_t index) {
  return inst.effect->content->prepared.data.nodes[static_cast<size_t>(index)];
}

// LOD levels outside the node's mask may forbid spawning.
bool SpawningAllowed(const EffectInstance& parent, const EffectNode& child) {
  const int32_t level = parent.effect->lodLevel;
  // The level is a bit position: a mask of 2 includes level 1 but not level 0. A behaviour of 0
  // lets the child spawn whatever the mask says.
  const bool inMask = (child.lodMask >> level) & 1;
  return inMask || child.lodBehaviour == 0;
}

// Where in the parent's last step (0 its start, 1 its end) a spawn at `time` fell.
float StepFraction(const EffectInstance& parent, float time) {
  const float dt = parent.effect->dt;
  // Written so that a step that is zero, negative or not a number also returns here, before the
  // division.
  if (!(dt > 0) || !parent.stepping) return 1;
  // With a living time of 10 and a step of 2, a spawn due at 8.5 gives (8.5 - 8) / 2 = 0.25. The
  // clamp holds times that fell outside the step.
  return std::clamp((time - (parent.livingTime - dt)) / dt, 0.0f, 1.0f);
}

// A child the LOD level forbids is not counted, so it uses up nothing of the group's
// maxGeneration.
void SpawnOne(EffectInstance& parent, EffectGroup& group, const EffectNode& child, float time) {
  if (SpawningAllowed(parent, child)) {
    // A full pool skips the child but counts it.
    CreateEffectInstance(*parent.effect, &parent, group, StepFraction(parent, time));
    ++group.generated;
  }
}

// Catches up on everything due since the last call: with nextTime 0, an interval of 0.5 and a
// living time of 1, children are made for 0, 0.5 and 1, and nextTime ends at 1.5.
void SpawnContinuous(EffectInstance& parent, EffectGroup& group, const EffectNode& child) {
  const EffectCommon& c = child.common;
  const float time = parent.livingTime;
  // The update's budget ends a zero interval with no limit.
  for (;;) {
    if (group.generated >= group.maxGeneration || time < group.nextTime) return;
    // A refused attempt leaves nextTime alone, so the child is still due in a later update.
    if (!TakeEffectSpawnAttempt(*parent.effect, group.node)) return;
    SpawnOne(parent, group, child, group.nextTime);
    const float interval =
        parent.random.Draw(ResolveEffectRange(parent, c.interval, c.refInterval));
    // Single precision on purpose: a schedule of 0.2 drifts as the effects expect it to.
    group.nextTime = group.nextTime + std::max(0.0f, interval);
  }
}

void SpawnOnTriggers(EffectInstance& parent, EffectGroup& group, const EffectNode& child) {
  const EffectCommon& c = child.common;
  if (parent.livingTime < group.nextTime) return;
  // Each waiting trigger draws its own burst size, even once the group is full, so the generator
  // advances by the number of triggers and not by the room left.
  for (; group.triggers > 0; --group.triggers) {
    const float drawn = parent.random.Draw(ResolveEffectRange(parent, c.burst, c.refBurst));
    const int32_t burst = std::max(EffectTruncate(drawn), 0);
    for (int32_t k = 0; k < burst && group.generated < group.maxGeneration; ++k) {
      // This leaves the current burst only. The trigger is still used up, so the rest of its burst
      // is not made later, unlike a child on the continuous schedule.
      if (!TakeEffectSpawnAttempt(*parent.effect, group.node)) break;
      SpawnOne(parent, group, child, parent.livingTime);
    }
  }
  // SpawnEffectChildren passes over an ended group from here on.
  if (group.generated >= group.maxGeneration) group.ended = true;
}

// Turns about the circle's axis by `angle`.
EffectMatrix CircleTurn(int32_t axis, float angle) {
  if (axis == 0) return EffectEulerMatrix({angle, 0, 0});
  if (axis == 1) return EffectEulerMatrix({0, angle, 0});
  return EffectEulerMatrix({0, 0, angle});
}

// Order 0 picks at random, 2 counts down and the rest count up, wrapping round: with 4 divisions,
// sequence 5 gives 1 going up and 2 going down. The division must be at least 1, which both
// callers see to.
int32_t OrderedIndex(int32_t order, int32_t division, int32_t sequence, EffectRandom& random) {
  if (order == 0) {
    const int32_t k = EffectTruncate(static_cast<float>(division) * random.Next());
    return std::clamp(k, 0, division - 1);
  }
  const int32_t k = sequence % division;
  return order == 2 ? division - 1 - k : k;
}

EffectMatrix Circle(EffectInstance& inst, const EffectSpawnShape& s) {
  const float radius = inst.random.Draw(s.circleRadius);
  const float start = inst.random.Draw(s.circleAngleStart);
  const float end = inst.random.Draw(s.circleAngleEnd);
  const int32_t division = std::max(s.circleDivision, 1);
  const int32_t k = OrderedIndex(s.circleOrder, division, inst.sequence, inst.random);
  const float noise = inst.random.Draw(s.circleAngleNoise);
  // Dividing by the full count keeps the last place off the first on a closed circle: 4 divisions
  // from 0 to 360 give 0, 90, 180 and 270.
  const float angle =
      start + (end - start) * (static_cast<float>(k) / static_cast<float>(division)) + noise;
  const EffectMatrix turn = CircleTurn(s.circleAxis, angle);
  // The starting point lies off the turning axis, or the turn would not move it.
  const EffectVec3 rest = s.circleAxis == 0   ? EffectVec3{0, 0, radius}
                          : s.circleAxis == 1 ? EffectVec3{radius, 0, 0}
                                              : EffectVec3{0, radius, 0};
  EffectMatrix m = turn;
  const EffectVec3 at = turn.Transform(rest);
  EffectSetTranslation(m, at);
  return m;
}

EffectMatrix Line(EffectInstance& inst, const EffectSpawnShape& s) {
  const EffectVec3 start = inst.random.Draw(s.lineStart);
  const EffectVec3 end = inst.random.Draw(s.lineEnd);
  const int32_t division = std::max(s.lineDivision, 1);
  // A line knows only counting up (1) and random; any other order falls to random.
  const int32_t k = OrderedIndex(s.lineOrder == 1 ? 1 : 0, division, inst.sequence, inst.random);
  const float noise = inst.random.Draw(s.lineNoise);
  const EffectVec3 along = end - start;
  const float length = EffectLength(along);
  const EffectVec3 direction = EffectNormalize(along);
  // Here both ends are used, so there is one gap fewer than places: a length of 9 in 4 divisions
  // steps by 3 and reaches 0, 3, 6 and 9. A single division stays at the start.
  const float step = division > 1 ? length / static_cast<float>(division - 1) : 0.0f;
  const EffectVec3 at = start + direction * (step * static_cast<float>(k) + noise);
  EffectMatrix m;
  if (length > 0) {
    // The x axis runs along the line.
    EffectVec3 up = EffectCross({0, 0, 1}, direction);
    // A line close to the z axis makes the first cross product nearly vanish, and normalising it
    // would give no usable direction, so the y axis takes over.
    if (EffectLength(up) < 0.001f) up = EffectCross(direction, {0, 1, 0});
    up = EffectNormalize(up);
    const EffectVec3 front = EffectCross(direction, up);
    const EffectVec3 axes[3] = {direction, up, front};
    for (int c = 0; c < 3; ++c) {
      EffectSetColumn(m, c, axes[c]);
    }
  }
  EffectSetTranslation(m, at);
  return m;
}

EffectMatrix Sphere(EffectInstance& inst, const EffectSpawnShape& s) {
  const float x = inst.random.Draw(s.sphereRotationX);
  const float y = inst.random.Draw(s.sphereRotationY);
  const float radius = inst.random.Draw(s.sphereRadius);
  EffectMatrix m = EffectMultiply(EffectEulerMatrix({0, y, 0}), EffectEulerMatrix({x, 0, 0}));
  // The point is turned while m still holds nothing but the two turns; the result then becomes its
  // translation.
  const EffectVec3 at = m.Transform({0, radius, 0});
  EffectSetTranslation(m, at);
  return m;
}

EffectMatrix ModelPoint(EffectInstance& inst, const EffectSpawnShape& s) {
  const EffectModelMesh* mesh =
      s.modelReference == 0 ? FindEffectModel(*inst.effect, s.modelIndex) : nullptr;
  EffectMatrix m;
  // Without a usable mesh the matrix stays at its default and nothing is drawn from the generator.
  // Past this line there is at least one vertex, which the clamps below rely on.
  if (!mesh || mesh->frames.empty() || mesh->frames[0].vertices.empty()) return m;
  const EffectModelMesh::Frame& frame = mesh->frames[0];
  const size_t vertices = frame.vertices.size();
  const size_t faces = frame.indices.size() / 3;
  // An index past the end reads the last vertex instead.
  auto vertex = [&](size_t i) { return frame.vertices[std::min(i, vertices - 1)].position; };
  auto pick = [&inst](size_t count) {
    const int32_t k = EffectTruncate(static_cast<float>(count) * inst.random.Next());
    return std::min(static_cast<size_t>(std::max(k, 0)), count - 1);
  };
  EffectVec3 p;
  const size_t sequence = static_cast<size_t>(std::max(inst.sequence, 0));
  switch (s.modelMode) {
    case 1:
      p = vertex(sequence % vertices);
      break;
    case 2:
      p = vertex(pick(vertices));
      break;
    case 0:
    case 3:
    case 4: {
      if (faces == 0) {
        p = vertex(0);
        break;
      }
      const size_t face = s.modelMode == 3 ? sequence % faces : pick(faces);
      const EffectVec3 a = vertex(frame.indices[face * 3]), b = vertex(frame.indices[face * 3 + 1]),
                       c = vertex(frame.indices[face * 3 + 2]);
      if (s.modelMode == 0) {
        float u = inst.random.Next(), v = inst.random.Next();
        // Two free fractions cover a parallelogram; a pair in its far half is folded back into the
        // triangle, so 0.75 and 0.5 become 0.25 and 0.5.
        if (u + v > 1) u = 1 - u, v = 1 - v;
        p = a + (b - a) * u + (c - a) * v;
      } else {
        p = (a + b + c) * (1.0f / 3.0f);
      }
      break;
    }
    default:
      break;
  }
  // Meshes are right-handed and unscaled.
  p.z = -p.z;
  // The other shapes were scaled by PrepareSpawn, but mesh vertices do not pass through it, so
  // they take the same factor here.
  p = p * inst.effect->content->prepared.nodeScale;
  EffectSetTranslation(m, p);
  return m;
}

}  // namespace

void SpawnEffectChildren(EffectInstance& parent) {
  for (EffectGroup* group : parent.children) {
    if (!group->initialised || group->ended || group->waitingForStart) continue;
    const EffectNode& child = NodeOf(parent, group->node);
    if (child.common.generationKind == 1)
      SpawnOnTriggers(parent, *group, child);
    else
      SpawnContinuous(parent, *group, child);
  }
}

void DrawEffectSpawnMatrix(EffectInstance& inst) {
  const EffectSpawnShape& s = inst.node->spawn;
  EffectMatrix m;
  switch (s.kind) {
    case 0: {
      const EffectVec3 p = inst.random.Draw(s.point);
      EffectSetTranslation(m, p);
      break;
    }
    case 1:
      m = Sphere(inst, s);
      break;
    case 2:
      m = ModelPoint(inst, s);
      break;
    case 3:
      m = Circle(inst, s);
      break;
    case 4:
      m = Line(inst, s);
      break;
    default:
      break;
  }
  inst.spawnMatrix = m;
  inst.spawnRotates = s.rotateWithShape;
}
