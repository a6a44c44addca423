// Inside the kit: a playing effect: the effect's matrix, speed and colour set by the caller, its
// generator, its instance tree, and the steps of an update that belong to one effect (start,
// the end of an update, existence, stop), and what it hands the renderer.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "kit/effect/effect_data.h"
#include "kit/effect/effect_draw.h"
#include "kit/effect/effect_resources.h"
#include "kit/effect/play/effect_instance.h"
#include "kit/effect/play/effect_prepare.h"
#include "kit/effect/values/effect_random.h"

class EffectStorage;

// A loaded effect: the file as read, what plays, and what it draws with. Playing effects share
// it, so releasing the handle leaves the instances still in storage something to point at.
struct EffectContent {
  std::string path;
  EffectData file;
  PreparedEffect prepared;
  EffectResources resources;
  // An update's budget has cut one of its runs; said once per loaded effect.
  mutable bool cutReported = false;
};

struct PlayingEffect {
  std::shared_ptr<const EffectContent> content;
  EffectStorage* storage = nullptr;
  EffectRandom random;

  // The caller's transform: scale, then rotate (Z, X, Y), then move to the location.
  EffectVec3 location, rotation, scale{1, 1, 1};
  EffectMatrix matrix;
  EffectMatrix advancedMatrix;  // the matrix as the last update left it
  EffectVec3 target;  // what attraction pulls towards; the host never moves it from the origin
  float speed = 1;
  bool hasAllColor = false;
  EffectColor allColor;

  float pending = 0;       // frames added since the last advance
  float dt = 0;            // this update's step
  float updatedFrame = 0;  // frames advanced in all
  int32_t lodLevel = 0;
  bool started = false;
  bool stopRequested = false;  // by the caller or its natural end; exists no more
  bool removed = false;        // its instances are killed; only storage is left
  bool drawable = false;       // in the list the draws between two updates use

  EffectInstance* root = nullptr;
  // Per node, in creation order (node 0 holds the root's own group); the storage owns them.
  std::vector<std::vector<EffectGroup*>> groups;
  int32_t instanceCount = 0;           // instances in groups
  int32_t storedCount = 0;             // storage slots held, the dying included
  std::vector<int32_t> spawnAttempts;  // per node, in this update
  std::vector<std::vector<float>> registers;
  std::vector<std::array<float, 4>> globalResults;
};

// Sets up a new playing effect of `content`, its generator seeded with `seed`.
void InitPlayingEffect(PlayingEffect& effect, std::shared_ptr<const EffectContent> content,
                       EffectStorage* storage, int32_t seed);
// The update's start for a new effect: the root instance and its child groups.
void StartPlayingEffect(PlayingEffect& effect);
// A new instance of `group`'s node under `parent` (null for the root); null when the pool is
// full. Its child groups are made (tracks draw their colours from the effect's generator), then
// its seed is drawn.
EffectInstance* CreateEffectInstance(PlayingEffect& effect, EffectInstance* parent,
                                     EffectGroup& group, float spawnFraction);
// Nothing is left but, at most, a root that will make nothing more.
bool PlayingEffectIsOver(const PlayingEffect& effect);
// Kills every instance.
void KillPlayingEffect(PlayingEffect& effect);
// Hands every group the effect still holds back to the storage.
void ReturnPlayingEffectGroups(PlayingEffect& effect);
// The effect's part of an update's end: global equations, the dead leave their groups, empty
// groups without a parent go, time is counted, triggers are cleared.
void FinishPlayingEffectUpdate(PlayingEffect& effect);
// Spends one spawn attempt of `node` from this update's budget; false (logged once per effect)
// when the node or the update has spent its share.
bool TakeEffectSpawnAttempt(PlayingEffect& effect, int32_t node);
// Spends an equation's run from this update's budget; false (logged once per effect) when it is
// spent, and the value stays the stored one.
bool TakeEffectEquationWork(PlayingEffect& effect, const EffectEquation& equation);
// Runs the global equations (once per update; and at the start, so their results exist).
void RunGlobalEquations(PlayingEffect& effect);
// Rebuilds the effect matrix from location, rotation and scale; the root follows at once.
void SetPlayingEffectMatrix(PlayingEffect& effect);

const EffectCurveFile* FindEffectCurve(const PlayingEffect& effect, int32_t index);
const EffectModelMesh* FindEffectModel(const PlayingEffect& effect, int32_t index);

// What a draw of the effect hands the renderer now.
void BuildEffectDrawList(const PlayingEffect& effect, EffectDrawList* list);
