/*
 * Carries one instance through its life, one update at a time. UpdateEffectInstance makes the
 * creation draws on the first call, then advances the age, the transform and the colours, lets go
 * of a parent that is leaving, and last tests the removal rules. Values tied to a dynamic equation
 * pass through EvaluateEffectRef, which falls back to the stored value when the equation cannot
 * run. Creation steps share the instance's own generator, so their order is part of the result. A
 * removed instance either fades in kRemoving or goes straight to kRemoved, where it is cut off
 * from its parent and its child groups.
 */
#include "kit/effect/play/effect_instance.h"

#include <algorithm>
#include <cmath>

#include "kit/effect/play/effect_appearance.h"
#include "kit/effect/play/effect_player.h"
#include "kit/effect/play/effect_spawn.h"
#include "kit/effect/play/effect_transform.h"
#include "kit/effect/values/effect_equation.h"
#include "kit/effect/values/effect_math.h"

namespace {

using State = EffectInstanceState;

// The kind is the low byte alone, so 0x0102 gives 2.
int32_t TriggerKind(uint16_t trigger) {
  return trigger & 0xFF;
}
constexpr int32_t kTriggerParentRemoved = 2;

const EffectNode& NodeOf(const EffectInstance& inst, int32_t index) {
  return inst.effect->content->prepared.data.nodes[static_cast<size_t>(index)];
}

// A negative value becomes 0, so a drawn sound delay can never collide with soundDelay's -1, which
// means that none was drawn.
int32_t TruncateCount(float v) {
  return std::max(0, EffectTruncate(v));
}

// The sound is asked for in the update in which the age passes its delay; nothing plays it, but
// its volume, pitch and pan are drawn all the same.
void CheckSound(EffectInstance& inst, float dt) {
  const EffectSoundParams& sound = inst.node->sound;
  if (sound.kind != 1 || inst.soundDelay < 0) return;
  const float delay = static_cast<float>(inst.soundDelay);
  // The window is open at its end, so consecutive steps cannot both match. With a delay of 3 and
  // dt 1, age 2 fails (3 < 3) and age 3 passes (3 < 4). A dt of 0 never matches. The caller must
  // add dt to the age after this call, not before.
  if (inst.livingTime <= delay && delay < inst.livingTime + dt) {
    inst.random.Draw(sound.volume);
    inst.random.Draw(sound.pitch);
    inst.random.Draw(sound.pan);
  }
}

// Draws what the instance keeps for life. The steps share inst.random, so moving, adding or
// dropping one changes the values later steps get from the same seed. The root does not come here,
// as StartPlayingEffect marks it as already first-updated.
void FirstUpdate(EffectInstance& inst) {
  const EffectNode& node = *inst.node;
  InitEffectChildGroups(inst);
  inst.life = inst.random.Draw(ResolveEffectRange(inst, node.common.life, node.common.refLife));
  CaptureEffectParentMatrix(inst);
  DrawEffectMotion(inst);
  if (node.collisions) {
    // The results are dropped; the calls only move the generator on, so the draws below keep their
    // place in the sequence.
    for (int k = 0; k < 3; ++k) inst.random.Next();  // bounce, friction, life lost
  }
  DrawEffectSpawnMatrix(inst);
  if (node.sound.kind == 1) {
    const float delay = inst.random.Draw(node.sound.delay);
    inst.soundDelay = TruncateCount(delay);
  }
  DrawEffectAppearance(inst);
  StartEffectMotion(inst);
  // Both binds take the parent's colour at creation. Bind 1 then keeps it, while bind 2 takes it
  // again in UpdateEffectInstance.
  const int32_t bind = node.renderer.colorBind;
  if ((bind == 1 || bind == 2) && inst.parent) inst.inherited = inst.parent->passColor;
  inst.firstUpdated = true;
}

// Where the instance stands for the kill rules: in its parent's space when the rule follows the
// parent's scale and turn, else as a world offset from the parent's origin.
EffectVec3 KillPoint(const EffectInstance& inst) {
  if (inst.node->kill.scaleAndRotationApplied) return inst.position + inst.spawnMatrix.Column(3);
  return inst.global.Column(3) - inst.parentMatrix.Column(3);
}

bool KillRuleMatches(const EffectInstance& inst) {
  const EffectKillRule& rule = inst.node->kill;
  if (rule.kind == 0) return false;
  const EffectVec3 p = KillPoint(inst);
  switch (rule.kind) {
    case 1: {
      // The box's size is its full extent.
      const EffectVec3 d = p - rule.boxCentre;
      const bool inside = std::fabs(d.x) <= rule.boxSize.x / 2 &&
                          std::fabs(d.y) <= rule.boxSize.y / 2 &&
                          std::fabs(d.z) <= rule.boxSize.z / 2;
      // With a box size of 4 around 0, x = 2 still counts as inside. When boxKillInside is false,
      // the instance therefore goes only once it is beyond 2 on some axis.
      return inside == rule.boxKillInside;
    }
    case 2:
      // Only the strictly positive side kills. With axis (0, 1, 0) and offset 5, y = 6 matches and
      // y = 5 does not.
      return EffectDot(p, rule.planeAxis) - rule.planeOffset > 0;
    case 3: {
      const bool inside = EffectLength(p - rule.sphereCentre) <= rule.sphereRadius;
      return inside == rule.sphereKillInside;
    }
    default:
      return false;
  }
}

// A null parent counts as gone because UpdateEffectInstance and HoldEffectInstance clear the
// pointer before the removal rules see it.
bool ParentGone(const EffectInstance& inst) {
  return !inst.parent || inst.parent->state != State::kActive;
}

bool ShouldRemove(const EffectInstance& inst) {
  const EffectCommon& c = inst.node->common;
  // An instance exactly as old as its life stays: with a life of 10 and dt 1 it goes at age 11.
  if ((c.removal & EffectCommon::kRemoveOnLifeEnd) && inst.livingTime > inst.life) return true;
  if ((c.removal & EffectCommon::kRemoveOnParentRemoved) && ParentGone(inst)) return true;
  // A node without children has no active group, so this flag alone removes its instance.
  if ((c.removal & EffectCommon::kRemoveOnChildrenGone) && !EffectChildGroupsActive(inst))
    return true;
  // Only the parent's removal fires a trigger without a host to send one.
  if ((c.removal & EffectCommon::kRemoveOnTrigger) &&
      TriggerKind(c.triggerRemove) == kTriggerParentRemoved && ParentGone(inst))
    return true;
  // The kill rule needs no removal flag.
  return KillRuleMatches(inst);
}

// The parent-removed triggers of the instance's own groups fire.
void FireRemovedTriggers(EffectInstance& inst) {
  for (EffectGroup* group : inst.children) {
    const EffectCommon& c = NodeOf(inst, group->node).common;
    if (TriggerKind(c.triggerStart) == kTriggerParentRemoved) group->waitingForStart = false;
    if (c.generationKind == 0 && TriggerKind(c.triggerStop) == kTriggerParentRemoved)
      group->ended = true;
    if (c.generationKind == 1 && TriggerKind(c.triggerGenerate) == kTriggerParentRemoved)
      ++group->triggers;
  }
}

void Remove(EffectInstance& inst, float dt) {
  if (inst.state == State::kActive) {
    if (!ShouldRemove(inst)) return;
    // A fade of kind 2 keeps the instance active in kRemoving, with its groups still attached. The
    // triggers fire now, at the start of the fade, and KillEffectInstance does not fire them again
    // when it ends.
    if (inst.node->renderer.fadeOut.kind == 2) {
      FireRemovedTriggers(inst);
      inst.state = State::kRemoving;
      inst.removingTime = 0;
    } else {
      KillEffectInstance(inst);
    }
  } else if (inst.state == State::kRemoving) {
    inst.removingTime += dt;
    // The count starts at 0 in the update that began the fade. With 10 frames and dt 1, the
    // eleventh update after that one kills the instance.
    if (inst.removingTime > inst.node->renderer.fadeOut.frames) KillEffectInstance(inst);
  }
}

}  // namespace

void InitEffectChildGroups(EffectInstance& inst) {
  for (EffectGroup* group : inst.children) {
    const EffectCommon& c = NodeOf(inst, group->node).common;
    group->nextTime = inst.random.Draw(ResolveEffectRange(inst, c.offset, c.refOffset));
    int32_t limit = c.maxGeneration;
    // The stored limit goes in as the first local and comes back unchanged if the equation cannot
    // run. A negative result becomes 0, which means the group makes nothing.
    if (c.refMaxGeneration >= 0) {
      const float locals[4] = {static_cast<float>(limit), 0, 0, 0};
      float out[4];
      EvaluateEffectRef(inst, c.refMaxGeneration, locals, out);
      limit = TruncateCount(out[0]);
    }
    group->maxGeneration = limit;
    group->waitingForStart = c.generationKind == 0 && TriggerKind(c.triggerStart) != 0;
    group->initialised = true;
  }
}

void UpdateEffectInstance(EffectInstance& inst, float dt) {
  if (!inst.firstUpdated) FirstUpdate(inst);
  EffectInstance* parent = inst.parent;
  const bool parentLeaving = parent && parent->state != State::kActive;
  const bool parentMoved = parent && parent->matrixStamp != inst.parentStampSeen;
  // With no time passed and the parent unmoved, the last matrix still holds. A leaving parent must
  // get past this test, or the instance would keep a pointer to storage about to be freed.
  if (inst.matrixValid && dt == 0 && inst.node->rotation.kind != 6 && !parentLeaving &&
      !parentMoved)
    return;
  // The creation update leaves the age at 0, since stepping is set only at the end. The first dt
  // is added in the update after it.
  if (inst.stepping) {
    CheckSound(inst, dt);
    inst.livingTime += dt;
  }
  if (inst.IsRoot()) {
    UpdateEffectRootTransform(inst);
    inst.stepping = true;
    return;
  }
  UpdateEffectTransform(inst, dt);
  UpdateEffectAppearance(inst);
  // A leaving parent gives its colour here one last time; after that the instance keeps the value.
  if (inst.node->renderer.colorBind == 2 && parent) inst.inherited = parent->passColor;
  if (parentLeaving) {
    // The parent's last matrix stays; it is not looked at again.
    inst.parentMatrix = EffectParentMatrix(inst);
    inst.parent = nullptr;
  }
  // Comes after the transform, so that the kill rule sees this update's place, and after the
  // parent is let go, which ParentGone still reads as gone.
  Remove(inst, dt);
  inst.stepping = true;
}

void HoldEffectInstance(EffectInstance& inst) {
  if (!inst.parent || inst.parent->state == State::kActive) return;
  // An instance held before its first update has captured no parent matrix yet, so it does so
  // while the parent can still be reached.
  if (!inst.firstUpdated) CaptureEffectParentMatrix(inst);
  inst.parentMatrix = EffectParentMatrix(inst);
  inst.parent = nullptr;
}

void KillEffectInstance(EffectInstance& inst) {
  if (inst.state == State::kActive) FireRemovedTriggers(inst);
  inst.state = State::kRemoved;
  // A group may outlive its parent. It stays until its last instance is gone, and
  // FinishPlayingEffectUpdate then returns it.
  for (EffectGroup* group : inst.children) group->parent = nullptr;
  inst.parent = nullptr;
}

bool EffectChildGroupsActive(const EffectInstance& inst) {
  return std::any_of(inst.children.begin(), inst.children.end(),
                     [](const EffectGroup* g) { return g->Active(); });
}

void EvaluateEffectRef(EffectInstance& inst, int32_t ref, const float locals[4], float out[4]) {
  PlayingEffect& effect = *inst.effect;
  const EffectData& data = effect.content->prepared.data;
  // The stored value is put in place first, so a bad index or a refused budget leaves the caller
  // with a usable result.
  std::copy(locals, locals + 4, out);
  if (ref < 0 || static_cast<size_t>(ref) >= data.equations.size()) return;
  const size_t i = static_cast<size_t>(ref);
  const EffectEquation& equation = data.equations[i];
  if (equation.phase == 0) {
    // If this equation's last run was refused, these are the results of the run before, or zeros
    // if it never ran.
    std::copy(effect.globalResults[i].begin(), effect.globalResults[i].end(), out);
    return;
  }
  if (!TakeEffectEquationWork(effect, equation)) return;
  EffectEquationInputs in;
  in.dynamicInputs = data.dynamicInputs;
  // Equations count in seconds at 60 frames each: frame 90 gives 1.5.
  in.globalTime = effect.updatedFrame / 60.0f;
  std::copy(locals, locals + 4, in.locals);
  in.parentTime = inst.parent ? inst.parent->livingTime / 60.0f : 0.0f;
  in.random = &inst.random;
  RunEffectEquation(equation, effect.registers[i], in, out);
}

EffectRangeF ResolveEffectRange(EffectInstance& inst, EffectRangeF range,
                                const EffectRefRange& refs) {
  float out[4];
  // Max comes first because a local equation may draw from the instance's generator, and swapping
  // the two would swap their draws.
  if (refs.max >= 0) {
    const float locals[4] = {range.max, 0, 0, 0};
    EvaluateEffectRef(inst, refs.max, locals, out);
    range.max = out[0];
  }
  if (refs.min >= 0) {
    const float locals[4] = {range.min, 0, 0, 0};
    EvaluateEffectRef(inst, refs.min, locals, out);
    range.min = out[0];
  }
  return range;
}

EffectRangeV3 ResolveEffectRange(EffectInstance& inst, EffectRangeV3 range,
                                 const EffectRefRange& refs, EffectVec3 factor) {
  auto resolve = [&](int32_t ref, EffectVec3& v) {
    if (ref < 0) return;
    auto div = [](float a, float k) { return k != 0 ? a / k : 0.0f; };
    // The equation works in the file's units. With a factor of 10, a stored 20 goes in as 2, and a
    // result of 3 comes back as 30. A factor of 0 gives 0 both ways instead of dividing by it.
    const float locals[4] = {div(v.x, factor.x), div(v.y, factor.y), div(v.z, factor.z), 0};
    float out[4];
    EvaluateEffectRef(inst, ref, locals, out);
    v = {out[0] * factor.x, out[1] * factor.y, out[2] * factor.z};
  };
  resolve(refs.max, range.max);
  resolve(refs.min, range.min);
  return range;
}
