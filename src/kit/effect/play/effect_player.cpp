/*
 * Keeps a playing effect's shared state and bounds the work it may do. Starting it runs the global
 * equations and makes the root; later instances come from CreateEffectInstance, which gives each
 * one its child groups and a seed. StartPlayingEffectUpdate takes the pending time and clears the
 * counters that the Take functions and StepEffectUpdate charge during the update.
 * FinishPlayingEffectUpdate then sweeps out the dead and moves the clock on. A refused request
 * returns false or null and skips that piece of work, while the effect plays on.
 */
#include "kit/effect/play/effect_player.h"

#include <algorithm>
#include <cstdio>

#include "kit/effect/play/effect_appearance.h"
#include "kit/effect/play/effect_cut_notices.h"
#include "kit/effect/play/effect_storage.h"
#include "kit/effect/play/effect_transform.h"
#include "kit/effect/play/effect_update_budget.h"
#include "kit/effect/values/effect_equation.h"
#include "kit/effect/values/effect_math.h"
#include "kit/frame_governor.h"
#include "kit/system.h"

namespace {

const EffectData& Nodes(const PlayingEffect& effect) {
  return effect.content->prepared.data;
}

// Whether this is the first cut of its kind for the effect's file: looked up once per loaded
// effect, since cuts come many to an update.
bool FirstCut(const PlayingEffect& effect, EffectCut kind) {
  // The flags lie in the loaded content, which playing effects can share, so one effect's cut
  // silences the others using it. The flag is set before the notices are asked, so they are asked
  // once per content and flag whatever they answer.
  bool& said = kind == EffectCut::kUpdateTime ? effect.content->timeCutReported
                                              : effect.content->cutReported;
  if (said) return false;
  said = true;
  return !effect.notices || effect.notices->First(kind, effect.content->path);
}

// `what` is a format that takes the bound as %lld and may then take the node as %d; one without
// the %d simply ignores the node. The bounds reported here share a single flag, so only the first
// one met is logged.
void ReportCut(const PlayingEffect& effect, const char* what, long long bound, int32_t node = 0) {
  if (!FirstCut(effect, EffectCut::kUpdate)) return;
  char text[160];
  std::snprintf(text, sizeof text, what, bound, node);
  KitLog(kKitLogWarning, "effects: %s: %s; the rest is cut from each update that asks for it",
         effect.content->path.c_str(), text);
}

// Makes room for one more entry, growing as push_back would: it throws before anything is added.
template <typename T>
void RoomForOneMore(std::vector<T>& list) {
  // Capacity goes 0, 4, 8, 16. Doubling keeps repeated calls cheap, where reserving exactly one
  // more would copy the list every time.
  if (list.size() == list.capacity()) list.reserve(std::max<size_t>(4, 2 * list.capacity()));
}

}  // namespace

void InitPlayingEffect(PlayingEffect& effect, std::shared_ptr<const EffectContent> content,
                       EffectStorage* storage, EffectUpdateBudget* budget,
                       EffectCutNotices* notices, int32_t seed) {
  effect.content = std::move(content);
  effect.storage = storage;
  effect.budget = budget;
  effect.notices = notices;
  effect.random.Seed(seed);
  const EffectData& data = Nodes(effect);
  effect.groups.resize(data.nodes.size());
  // Node 0 is the root's and there must be one. Its only group gets its room here, so
  // StartPlayingEffect can add it without allocating.
  effect.groups[0].reserve(1);
  effect.spawnAttempts.assign(data.nodes.size(), 0);
  // Sized here, so that running an equation in an update never allocates.
  effect.registers.resize(data.equations.size());
  for (size_t i = 0; i < data.equations.size(); ++i)
    effect.registers[i].assign(static_cast<size_t>(std::max(data.equations[i].registerCount, 0)),
                               0.0f);
  effect.globalResults.assign(data.equations.size(), {0, 0, 0, 0});
  SetPlayingEffectMatrix(effect);
}

void StartPlayingEffect(PlayingEffect& effect) {
  effect.started = true;
  // Must come before InitEffectChildGroups, whose offsets and limits may read these results; until
  // the first run they are all zeros.
  RunGlobalEquations(effect);
  // Without room for the root (a full pool, or memory the system refuses) the effect ends at the
  // next update.
  EffectGroup* group = effect.storage->TakeGroup();
  if (!group) return;
  group->node = 0;
  effect.groups[0].push_back(group);
  EffectInstance* root = CreateEffectInstance(effect, nullptr, *group, 1);
  effect.root = root;
  if (!root) return;
  // The root skips the usual creation draws; its child groups' offsets and limits are set up here
  // instead. With a life of 0 its LifeShare is 1.
  root->firstUpdated = true;
  root->life = 0;
  InitEffectChildGroups(*root);
  UpdateEffectRootTransform(*root);
}

// Works in two halves: first everything that can fail, then the linking, which changes the tree. A
// null result leaves the counts, the lists' contents and the generator as they were, so the caller
// can simply go on.
EffectInstance* CreateEffectInstance(PlayingEffect& effect, EffectInstance* parent,
                                     EffectGroup& group, float spawnFraction) {
  const EffectData& data = Nodes(effect);
  const size_t nodeIndex = static_cast<size_t>(group.node);
  const EffectNode& node = data.nodes[nodeIndex];
  const size_t childCount = node.children.size();
  EffectStorage& storage = *effect.storage;
  // One reservation per child node, held as long as the groups live. It is given back below if
  // creation fails, otherwise by FinishPlayingEffectUpdate or ReturnPlayingEffectGroups.
  if (!storage.ReserveGroups(childCount)) return nullptr;
  // Everything the instance needs is had first, so that memory the system refuses leaves the
  // effect as it was and only skips the spawn.
  EffectInstance* inst = nullptr;
  try {
    for (int32_t child : node.children) RoomForOneMore(effect.groups[static_cast<size_t>(child)]);
    RoomForOneMore(group.instances);
    if (storage.ReadyGroups(childCount)) {
      inst = storage.Allocate(effect.content->prepared.depth[nodeIndex],
                              effect.storedCount < storage.ReservePerEffect());
      if (inst) inst->children.reserve(childCount);
    }
  } catch (const std::bad_alloc&) {
    // The instance exists here only if reserving its child list threw. It has not been counted or
    // linked yet, so freeing it is all there is to undo.
    if (inst) storage.Free(inst);
    inst = nullptr;
    storage.NoteMemoryRefused();
  }
  if (!inst) {
    storage.ReleaseGroups(childCount);
    return nullptr;
  }
  ++effect.storedCount;
  inst->effect = &effect;
  inst->node = &node;
  inst->nodeIndex = group.node;
  inst->parent = parent;
  inst->group = &group;
  // The group's count is read but not raised here.
  inst->sequence = group.generated;
  inst->spawnFraction = spawnFraction;
  for (int32_t child : node.children) {
    // The result is used without a test, which relies on ReadyGroups having succeeded above for
    // the same count.
    EffectGroup* made = storage.TakeGroup();
    made->node = child;
    made->parent = inst;
    const EffectNode& childNode = data.nodes[static_cast<size_t>(child)];
    // Track colours draw from the effect's generator before the instance's seed does. Changing
    // that order would change the seeds of this and later instances.
    if (childNode.kind == kEffectNodeTrack) DrawEffectTrackColors(childNode, effect.random, *made);
    inst->children.push_back(made);
    effect.groups[static_cast<size_t>(child)].push_back(made);
  }
  inst->random.Seed(effect.random.NextInt());
  group.instances.push_back(inst);
  ++effect.instanceCount;
  return inst;
}

// Over when nothing is left, or when only the root is left and no group of its can make more. The
// root must have had one update first, so an effect that has just started is not taken for a
// finished one.
bool PlayingEffectIsOver(const PlayingEffect& effect) {
  if (effect.instanceCount == 0) return true;
  const EffectInstance* root = effect.root;
  return effect.instanceCount == 1 && root && root->IsActive() && root->stepping &&
         !EffectChildGroupsActive(*root);
}

// Only marks the instances and cuts their links. The lists stay untouched while they are walked;
// FinishPlayingEffectUpdate takes the dead out.
void KillPlayingEffect(PlayingEffect& effect) {
  for (auto& node : effect.groups)
    for (auto& group : node)
      for (EffectInstance* inst : group->instances)
        if (inst->state == EffectInstanceState::kActive ||
            inst->state == EffectInstanceState::kRemoving)
          KillEffectInstance(*inst);
}

void ReturnPlayingEffectGroups(PlayingEffect& effect) {
  for (size_t node = 0; node < effect.groups.size(); ++node) {
    // Node 0 is left out because the root's group was taken without a reservation; releasing one
    // for it would upset the storage's count.
    if (node > 0) effect.storage->ReleaseGroups(effect.groups[node].size());
    for (EffectGroup* group : effect.groups[node]) effect.storage->ReturnGroup(group);
    effect.groups[node].clear();
  }
}

void StartPlayingEffectUpdate(PlayingEffect& effect) {
  // A removed effect still updates, but with no time, so its ages stand still. Its pending time is
  // dropped rather than saved.
  effect.dt = effect.removed ? 0.0f : effect.pending;
  effect.pending = 0;
  std::fill(effect.spawnAttempts.begin(), effect.spawnAttempts.end(), 0);
  effect.spawnSteps = 0;
  effect.equationWork = effect.instanceWork = 0;
  effect.updateWork = 0;
  effect.updateFloor = effect.budget->Part(kEffectUpdateFloor);
  effect.stepTurn.Next();
  effect.workTurn.Next();
}

void FinishPlayingEffectUpdate(PlayingEffect& effect) {
  // Runs before the clock moves and serves the next update: at frame 60 with dt 1 the equations
  // see 1.0 second, and the frame becomes 61 at the end. Its work is charged to the update now
  // ending.
  RunGlobalEquations(effect);
  for (auto& node : effect.groups) {
    for (auto& group : node) {
      std::vector<EffectInstance*>& list = group->instances;
      size_t kept = 0;
      for (EffectInstance* inst : list) {
        if (inst->IsActive()) {
          // Closes the gaps in place and keeps creation order: A, dead B, C becomes A, C, with
          // kept at 2 and instanceCount one lower.
          list[kept++] = inst;
        } else {
          // It leaves the tree: its groups may go below, so it forgets them.
          inst->children.clear();
          inst->group = nullptr;
          if (inst == effect.root) effect.root = nullptr;
        }
      }
      effect.instanceCount -= static_cast<int32_t>(list.size() - kept);
      list.resize(kept);
      group->triggers = 0;
    }
  }
  // A second pass, because a group may go only once its parent has died and its own list has been
  // swept. By now the dead instances have dropped their pointers to these groups.
  for (auto& node : effect.groups) {
    size_t kept = 0;
    for (EffectGroup* group : node) {
      // A group without instances stays while its parent lives, and one without a parent stays
      // until its last instance leaves.
      if (group->parent || !group->instances.empty()) {
        node[kept++] = group;
        continue;
      }
      // The root's own group was never reserved.
      if (&node != &effect.groups[0]) effect.storage->ReleaseGroups(1);
      effect.storage->ReturnGroup(group);
    }
    node.resize(kept);
  }
  effect.updatedFrame += effect.dt;
}

// Counts attempts, not successes, so a spawn that then finds no storage has still used its turn.
// The bounds run from the node's to the effect's to the one shared by all effects, so a request
// stopped by its own bounds takes nothing from the shared count.
bool TakeEffectSpawnAttempt(PlayingEffect& effect, int32_t node) {
  if (!StepEffectUpdate(effect, true)) return false;
  int32_t& attempts = effect.spawnAttempts[static_cast<size_t>(node)];
  if (attempts >= EffectUpdateBudget::kSpawnsPerNode) {
    ReportCut(effect, "a node asks for more than %lld children an update (node %d)",
              EffectUpdateBudget::kSpawnsPerNode, node);
    return false;
  }
  const int64_t part = effect.budget->Part(EffectUpdateBudget::kSpawnsPerUpdate);
  if (effect.spawnSteps >= part) {
    ReportCut(effect, "it asks for more than %lld children an update", part);
    return false;
  }
  if (!effect.budget->TakeSpawnStep()) {
    ReportCut(effect, "the effects ask for more than %lld children an update",
              EffectUpdateBudget::kSpawnsPerUpdate);
    return false;
  }
  ++attempts;
  ++effect.spawnSteps;
  return true;
}

bool TakeEffectEquationWork(PlayingEffect& effect, const EffectEquation& equation) {
  const int64_t cost = EffectUpdateBudget::EquationCost(equation.operators.size());
  const int64_t part = effect.budget->Part(EffectUpdateBudget::kEquationWork);
  // The effect's own part is tested first; when it is used up, the shared budget is not charged.
  if (effect.equationWork + cost <= part &&
      effect.budget->TakeEquationWork(equation.operators.size())) {
    effect.equationWork += cost;
    return true;
  }
  ReportCut(effect, "its dynamic equations ask for more than %lld operators an update", part);
  return false;
}

bool TakeEffectInstanceWork(PlayingEffect& effect, int64_t work) {
  if (effect.workTurn.Skips()) return false;
  const int64_t part = effect.budget->Part(EffectUpdateBudget::kInstanceWork);
  // Written as a subtraction so that a very large `work` cannot overflow a sum.
  if (work <= part - effect.instanceWork && effect.budget->TakeInstanceWork(work)) {
    effect.instanceWork += work;
    // This work also counts towards the floor that StepEffectUpdate tests, so costly instances use
    // it up sooner.
    effect.updateWork += work;
    effect.budget->Count(work);
    return true;
  }
  effect.workTurn.Refuse();
  // Work is counted in nanoseconds and reported in microseconds: a part of 2000000 prints as 2000.
  ReportCut(effect, "its turbulence and curves ask for more than %lld µs of work an update",
            part / 1000);
  return false;
}

bool StepEffectUpdate(PlayingEffect& effect, bool spawn) {
  // Only instance steps take turns; a spawn goes straight to the floor and the clock.
  if (!spawn && effect.stepTurn.Skips()) return false;
  const int64_t work =
      spawn ? EffectUpdateBudget::kSpawnWork : EffectUpdateBudget::kInstanceStepWork;
  // The effect's floor goes on whatever the clock says.
  if (effect.updateWork + work <= effect.updateFloor || effect.budget->InTime(spawn)) {
    effect.updateWork += work;
    effect.budget->Count(work);
    return true;
  }
  if (!spawn) effect.stepTurn.Refuse();
  if (FirstCut(effect, EffectCut::kUpdateTime)) {
    KitLog(kKitLogWarning,
           "effects: %s: the effects' update had taken its share of the frame's time; the rest "
           "waits for the next update",
           effect.content->path.c_str());
  }
  return false;
}

void RunGlobalEquations(PlayingEffect& effect) {
  const EffectData& data = Nodes(effect);
  for (size_t i = 0; i < data.equations.size(); ++i) {
    // The phase is tested first, so local equations cost nothing here. A refused global one keeps
    // its last result.
    if (data.equations[i].phase != 0 || !TakeEffectEquationWork(effect, data.equations[i]))
      continue;
    EffectEquationInputs in;
    in.dynamicInputs = data.dynamicInputs;
    in.globalTime = effect.updatedFrame / 60.0f;
    in.random = &effect.random;
    RunEffectEquation(data.equations[i], effect.registers[i], in, effect.globalResults[i].data());
  }
}

void SetPlayingEffectMatrix(PlayingEffect& effect) {
  effect.matrix =
      EffectComposeMatrix(effect.scale, EffectEulerMatrix(effect.rotation), effect.location);
  // The root follows at once rather than at its next update. During InitPlayingEffect there is no
  // root yet, and only the matrix is set.
  if (effect.root && effect.root->IsActive()) FollowEffectMatrix(*effect.root);
}

void PrepareEffectCurves(EffectContent& content) {
  content.curves.clear();
  for (const auto& curve : content.resources.curves)
    content.curves.push_back(curve ? PrepareEffectNurbs(*curve) : EffectNurbs{});
}

// The pointer leads into the content's list, so it holds only until PrepareEffectCurves fills that
// list again.
const EffectNurbs* FindEffectCurve(const PlayingEffect& effect, int32_t index) {
  const std::vector<EffectNurbs>& curves = effect.content->curves;
  if (index < 0 || static_cast<size_t>(index) >= curves.size()) return nullptr;
  const EffectNurbs& curve = curves[static_cast<size_t>(index)];
  return curve.curve ? &curve : nullptr;
}

// Null means either an index out of range or a model slot that is itself empty; callers cannot
// tell which.
const EffectModelMesh* FindEffectModel(const PlayingEffect& effect, int32_t index) {
  const auto& models = effect.content->resources.models;
  if (index < 0 || static_cast<size_t>(index) >= models.size()) return nullptr;
  return models[static_cast<size_t>(index)].get();
}
