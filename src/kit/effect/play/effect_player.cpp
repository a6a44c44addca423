#include "kit/effect/play/effect_player.h"

#include <algorithm>
#include <cstdio>

#include "kit/effect/play/effect_appearance.h"
#include "kit/effect/play/effect_storage.h"
#include "kit/effect/play/effect_transform.h"
#include "kit/effect/values/effect_equation.h"
#include "kit/effect/values/effect_math.h"
#include "kit/system.h"

namespace {

const EffectData& Nodes(const PlayingEffect& effect) {
  return effect.content->prepared.data;
}

// Cuts come many to an update, so nothing is built before the check.
void ReportCut(const PlayingEffect& effect, const char* what, long long bound, int32_t node = 0) {
  if (effect.content->cutReported) return;
  effect.content->cutReported = true;
  char text[160];
  std::snprintf(text, sizeof text, what, bound, node);
  KitLog(kKitLogWarning, "effects: %s: %s; the rest is cut from each update that asks for it",
         effect.content->path.c_str(), text);
}

}  // namespace

void InitPlayingEffect(PlayingEffect& effect, std::shared_ptr<const EffectContent> content,
                       EffectStorage* storage, int32_t seed) {
  effect.content = std::move(content);
  effect.storage = storage;
  effect.random.Seed(seed);
  const EffectData& data = Nodes(effect);
  effect.groups.resize(data.nodes.size());
  effect.spawnAttempts.assign(data.nodes.size(), 0);
  effect.registers.resize(data.equations.size());
  effect.globalResults.assign(data.equations.size(), {0, 0, 0, 0});
  SetPlayingEffectMatrix(effect);
}

void StartPlayingEffect(PlayingEffect& effect) {
  effect.started = true;
  RunGlobalEquations(effect);
  EffectGroup& group = *effect.storage->TakeGroup();
  group.node = 0;
  effect.groups[0].push_back(&group);
  EffectInstance* root = CreateEffectInstance(effect, nullptr, group, 1);
  effect.root = root;
  if (!root) return;  // no room: the effect ends at the next update
  root->firstUpdated = true;
  root->life = 0;
  InitEffectChildGroups(*root);
  UpdateEffectRootTransform(*root);
}

EffectInstance* CreateEffectInstance(PlayingEffect& effect, EffectInstance* parent,
                                     EffectGroup& group, float spawnFraction) {
  const EffectData& data = Nodes(effect);
  const size_t nodeIndex = static_cast<size_t>(group.node);
  const EffectNode& node = data.nodes[nodeIndex];
  if (!effect.storage->ReserveGroups(node.children.size())) return nullptr;
  EffectInstance* inst = effect.storage->Allocate(effect.content->prepared.depth[nodeIndex]);
  if (!inst) {
    effect.storage->ReleaseGroups(node.children.size());
    return nullptr;
  }
  ++effect.storedCount;
  inst->effect = &effect;
  inst->node = &node;
  inst->nodeIndex = group.node;
  inst->parent = parent;
  inst->group = &group;
  inst->sequence = group.generated;
  inst->spawnFraction = spawnFraction;
  inst->children.reserve(node.children.size());
  for (int32_t child : node.children) {
    EffectGroup* made = effect.storage->TakeGroup();
    made->node = child;
    made->parent = inst;
    const EffectNode& childNode = data.nodes[static_cast<size_t>(child)];
    if (childNode.kind == kEffectNodeTrack) DrawEffectTrackColors(childNode, effect.random, *made);
    inst->children.push_back(made);
    effect.groups[static_cast<size_t>(child)].push_back(made);
  }
  inst->random.Seed(effect.random.NextInt());
  group.instances.push_back(inst);
  ++effect.instanceCount;
  return inst;
}

bool PlayingEffectIsOver(const PlayingEffect& effect) {
  if (effect.instanceCount == 0) return true;
  const EffectInstance* root = effect.root;
  return effect.instanceCount == 1 && root && root->IsActive() && root->stepping &&
         !EffectChildGroupsActive(*root);
}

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
    if (node > 0) effect.storage->ReleaseGroups(effect.groups[node].size());
    for (EffectGroup* group : effect.groups[node]) effect.storage->ReturnGroup(group);
    effect.groups[node].clear();
  }
}

void FinishPlayingEffectUpdate(PlayingEffect& effect) {
  RunGlobalEquations(effect);
  for (auto& node : effect.groups) {
    for (auto& group : node) {
      std::vector<EffectInstance*>& list = group->instances;
      size_t kept = 0;
      for (EffectInstance* inst : list) {
        if (inst->IsActive()) {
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
  for (auto& node : effect.groups) {
    size_t kept = 0;
    for (EffectGroup* group : node) {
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

bool TakeEffectSpawnAttempt(PlayingEffect& effect, int32_t node) {
  int32_t& attempts = effect.spawnAttempts[static_cast<size_t>(node)];
  if (attempts >= EffectStorage::kSpawnsPerNode) {
    ReportCut(effect, "a node asks for more than %lld children an update (node %d)",
              EffectStorage::kSpawnsPerNode, node);
    return false;
  }
  if (!effect.storage->TakeSpawnStep()) {
    ReportCut(effect, "the effects ask for more than %lld children an update",
              EffectStorage::kSpawnsPerUpdate);
    return false;
  }
  ++attempts;
  return true;
}

bool TakeEffectEquationWork(PlayingEffect& effect, const EffectEquation& equation) {
  if (effect.storage->TakeEquationWork(equation.operators.size())) return true;
  ReportCut(effect, "its dynamic equations ask for more than %lld operators an update",
            EffectStorage::kEquationWork);
  return false;
}

void RunGlobalEquations(PlayingEffect& effect) {
  const EffectData& data = Nodes(effect);
  for (size_t i = 0; i < data.equations.size(); ++i) {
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
  if (effect.root && effect.root->IsActive()) FollowEffectMatrix(*effect.root);
}

const EffectCurveFile* FindEffectCurve(const PlayingEffect& effect, int32_t index) {
  const auto& curves = effect.content->resources.curves;
  if (index < 0 || static_cast<size_t>(index) >= curves.size()) return nullptr;
  return curves[static_cast<size_t>(index)].get();
}

const EffectModelMesh* FindEffectModel(const PlayingEffect& effect, int32_t index) {
  const auto& models = effect.content->resources.models;
  if (index < 0 || static_cast<size_t>(index) >= models.size()) return nullptr;
  return models[static_cast<size_t>(index)].get();
}
