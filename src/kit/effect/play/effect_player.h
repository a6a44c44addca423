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
#include "kit/effect/effect_turn.h"
#include "kit/effect/load/effect_resources.h"
#include "kit/effect/play/effect_instance.h"
#include "kit/effect/play/effect_prepare.h"
#include "kit/effect/values/effect_nurbs.h"
#include "kit/effect/values/effect_random.h"

class EffectStorage;
class EffectUpdateBudget;
class EffectCutNotices;

// A loaded effect: the file as read, what plays, and what it draws with. Playing effects share
// it, so releasing the handle leaves the instances still in storage something to point at.
struct EffectContent {
  std::string path;
  EffectData file;
  PreparedEffect prepared;
  EffectResources resources;
  // Per curve table entry, made ready to follow once it is loaded (a missing curve fits nothing).
  std::vector<EffectNurbs> curves;
  // False while textures it draws with are read and decoded away from the frame: its runs wait.
  bool filesIn = true;
  // An update's budget, or its time, has cut one of its runs, or a draw left some of it out: looked
  // up in the manager's notices once per loaded effect, and said once per file.
  mutable bool cutReported = false, timeCutReported = false, drawCutReported = false;
};

struct PlayingEffect {
  std::shared_ptr<const EffectContent> content;
  // The manager's, shared by all its effects.
  EffectStorage* storage = nullptr;
  EffectUpdateBudget* budget = nullptr;
  EffectCutNotices* notices = nullptr;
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
  // Its draws' part of the frame, in this frame and the one before: the work they spent and the
  // time they took, whether they left some out, and whether it was drawn at all.
  struct FrameDraw {
    int64_t work = 0, time = 0;
    bool cut = false, drawn = false;
  };
  FrameDraw drawNow, drawBefore;
  // What the frame keeps of its work, floor and time for its draws, until its first.
  struct FrameKept {
    int64_t work = 0, floor = 0, time = 0;
  };
  FrameKept drawKept;
  // Who its draws' cuts leave out, from draw to draw.
  EffectTurn drawTurn;

  EffectInstance* root = nullptr;
  // Per node, in creation order (node 0 holds the root's own group); the storage owns them.
  std::vector<std::vector<EffectGroup*>> groups;
  int32_t instanceCount = 0;           // instances in groups
  int32_t storedCount = 0;             // storage slots held, the dying included
  std::vector<int32_t> spawnAttempts;  // per node, in this update
  // What it took of the update's spawn attempts, equation operators and instance work in this
  // update, each at most its part (EffectUpdateBudget::Part).
  int32_t spawnSteps = 0;
  int64_t equationWork = 0, instanceWork = 0;
  // The priced work of its instance steps, spawns, turbulence and curve points in this update, and
  // how much of it no clock cuts (its part of kEffectUpdateFloor).
  int64_t updateWork = 0, updateFloor = 0;
  // Who the update's cuts leave out, from update to update: instances held for want of time, and
  // instances left without their priced work.
  EffectTurn stepTurn, workTurn;
  std::vector<std::vector<float>> registers;
  std::vector<std::array<float, 4>> globalResults;
};

// Sets up a new playing effect of `content`, its generator seeded with `seed`, in the manager's
// storage, budget and notices.
void InitPlayingEffect(PlayingEffect& effect, std::shared_ptr<const EffectContent> content,
                       EffectStorage* storage, EffectUpdateBudget* budget,
                       EffectCutNotices* notices, int32_t seed);
// The update's start for a new effect: the root instance and its child groups.
void StartPlayingEffect(PlayingEffect& effect);
// A new instance of `group`'s node under `parent` (null for the root); null when the pool is
// full or the system refuses it the memory (nothing is changed then). Its child groups are made
// (tracks draw their colours from the effect's generator), then its seed is drawn.
EffectInstance* CreateEffectInstance(PlayingEffect& effect, EffectInstance* parent,
                                     EffectGroup& group, float spawnFraction);
// Nothing is left but, at most, a root that will make nothing more.
bool PlayingEffectIsOver(const PlayingEffect& effect);
// Kills every instance.
void KillPlayingEffect(PlayingEffect& effect);
// Hands every group the effect still holds back to the storage.
void ReturnPlayingEffectGroups(PlayingEffect& effect);
// The effect's part of an update's start: its step, and what it may take of the update.
void StartPlayingEffectUpdate(PlayingEffect& effect);
// The effect's part of an update's end: global equations, the dead leave their groups, empty
// groups without a parent go, time is counted, triggers are cleared.
void FinishPlayingEffectUpdate(PlayingEffect& effect);
// Spends one spawn attempt of `node` from this update's budget and time; false (logged once per
// effect file) when the node or the update has spent its share.
bool TakeEffectSpawnAttempt(PlayingEffect& effect, int32_t node);
// Spends an equation's run from this update's budget; false (logged once per effect file) when it
// is spent, and the value stays the stored one.
bool TakeEffectEquationWork(PlayingEffect& effect, const EffectEquation& equation);
// Spends per-instance work (a turbulence field, a point on a curve) from this update's budget;
// false (logged once per effect file) when it is spent, and the work is left out of this update
// (or when the effect's turn leaves this instance out, its work served in the update before).
bool TakeEffectInstanceWork(PlayingEffect& effect, int64_t work);
// Counts one instance updated (or child spawned) against the update's time; past the effect's
// floor, false (logged once per effect file) once that (or the spawns' part of it) is spent, and
// the rest waits for the next update. An instance the effect's turn leaves out waits too.
bool StepEffectUpdate(PlayingEffect& effect, bool spawn = false);
// Runs the global equations (once per update; and at the start, so their results exist).
void RunGlobalEquations(PlayingEffect& effect);
// Rebuilds the effect matrix from location, rotation and scale; the root follows at once.
void SetPlayingEffectMatrix(PlayingEffect& effect);

// Makes the effect's loaded curves ready to follow.
void PrepareEffectCurves(EffectContent& content);
const EffectNurbs* FindEffectCurve(const PlayingEffect& effect, int32_t index);
const EffectModelMesh* FindEffectModel(const PlayingEffect& effect, int32_t index);

// What a draw of the effect hands the renderer now.
void BuildEffectDrawList(const PlayingEffect& effect, EffectDrawList* list);
