// Inside the kit: one particle of a playing effect (an instance) and the group of siblings one
// parent made for one node, with the instance's update step by step.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "kit/effect/effect_data.h"
#include "kit/effect/effect_draw.h"
#include "kit/effect/values/effect_color_eval.h"
#include "kit/effect/values/effect_easing.h"
#include "kit/effect/values/effect_random.h"

struct PlayingEffect;
struct EffectInstance;
struct EffectStorageChunk;

// Active instances are ACTIVE or REMOVING (fading out after removal); only they are updated and
// drawn. A killed instance is REMOVED for the rest of its update, DISPOSING through the next,
// and its storage is freed in the one after.
enum class EffectInstanceState : uint8_t { kActive, kRemoving, kRemoved, kDisposing };

struct EffectGroup {
  int32_t node = 0;
  // Null once the parent has died: the group then receives nothing more.
  EffectInstance* parent = nullptr;
  std::vector<EffectInstance*> instances;  // in creation order; the dead leave at the update's end
  bool initialised = false;
  bool waitingForStart = false;  // a start trigger has not fired yet
  bool ended = false;            // a stop trigger or the parent's death ended generation
  float nextTime = 0;            // parent time of the next spawn (single precision: it drifts)
  int32_t generated = 0;
  int32_t maxGeneration = 0;
  int32_t triggers = 0;  // generate-trigger fires of this update
  // Track nodes: the six colours, drawn from the effect's generator when the group was made.
  EffectColorDraw trackColors[6];

  // Holds instances, or may still make some.
  bool Active() const {
    return !instances.empty() || (parent && !ended && generated < maxGeneration);
  }
};

// What a translation, rotation or scaling drew at creation: position, velocity and acceleration
// (scalar kinds in x); an easing's start, end and middle; or curve offsets in `p`.
struct EffectParamDraw {
  EffectVec3 p, v, a;
  EffectVec3 axis;  // axis rotations
  EffectEasingValues Easing() const { return {p, v, a}; }
};

// What a ring drew: angles and centre ratio (random: [0]; easing: start, end, middle), the two
// places (PVA: position, velocity, acceleration; easing: start, end) and the three colours.
struct EffectRingDraw {
  float startAngle[3] = {0, 0, 0}, endAngle[3] = {0, 0, 0}, ratio[3] = {0, 0, 0};
  EffectVec2 outer[3], inner[3];
  EffectColorDraw colors[3];
};

// An instance's child groups, one per child node, in child order. The first few lie in the
// instance itself, so that making an instance of a node with few children never asks the
// allocator; a node with more has them in memory of their own, which cleared lists keep.
class EffectChildGroups {
 public:
  EffectChildGroups() = default;
  ~EffectChildGroups() = default;
  EffectChildGroups(EffectChildGroups&& other) noexcept { *this = std::move(other); }
  EffectChildGroups& operator=(EffectChildGroups&& other) noexcept {
    if (this == &other) return *this;
    spilled_ = std::move(other.spilled_);
    capacity_ = std::exchange(other.capacity_, kInPlace);
    size_ = std::exchange(other.size_, 0);
    if (!spilled_) std::copy_n(other.inPlace_, size_, inPlace_);
    return *this;
  }
  EffectChildGroups(const EffectChildGroups&) = delete;
  EffectChildGroups& operator=(const EffectChildGroups&) = delete;

  EffectGroup* const* begin() const { return Data(); }
  EffectGroup* const* end() const { return Data() + size_; }
  size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  void clear() { size_ = 0; }
  void reserve(size_t count) {
    if (count <= capacity_) return;
    auto grown = std::make_unique<EffectGroup*[]>(count);
    std::copy_n(Data(), size_, grown.get());
    spilled_ = std::move(grown);
    capacity_ = static_cast<uint32_t>(count);
  }
  void push_back(EffectGroup* group) {
    if (size_ == capacity_) reserve(size_t{2} * capacity_);
    Data()[size_++] = group;
  }

 private:
  static constexpr uint32_t kInPlace = 4;
  EffectGroup* const* Data() const { return spilled_ ? spilled_.get() : inPlace_; }
  EffectGroup** Data() { return spilled_ ? spilled_.get() : inPlace_; }

  std::unique_ptr<EffectGroup*[]> spilled_;
  uint32_t capacity_ = kInPlace, size_ = 0;
  EffectGroup* inPlace_[kInPlace] = {};
};

struct EffectInstance {
  PlayingEffect* effect = nullptr;
  const EffectNode* node = nullptr;
  int32_t nodeIndex = 0;
  int32_t depth = 0;
  // Null for the root and once the parent is no longer active.
  EffectInstance* parent = nullptr;
  EffectGroup* group = nullptr;
  EffectChildGroups children;
  int32_t sequence = 0;  // how many siblings the group made before it
  EffectInstanceState state = EffectInstanceState::kActive;
  bool firstUpdated = false;  // the creation update's draws are made
  bool stepping = false;      // time runs from the update after the creation update on
  bool matrixValid = false;
  EffectRandom random;
  float livingTime = 0, life = 0, removingTime = 0;
  // Where in its parent's last step this instance fell due (0 start, 1 end).
  float spawnFraction = 1;

  EffectMatrix global, previousGlobal;
  EffectMatrix parentMatrix, createdParent;
  // Bumped whenever `global` changes, so children know to follow.
  uint32_t matrixStamp = 0, parentStampSeen = 0;
  EffectMatrix spawnMatrix;  // the generation location
  bool spawnRotates = false;

  EffectParamDraw translation, rotation, scaling;
  EffectVec3 position, targetPrevious, velocityPrevious;
  EffectVec3 fieldVelocity[4];
  EffectVec3 globalOffset, globalVelocity;
  float steerMaxSpeed = 0, steerSpeed = 0;
  EffectVec3 steer, steerVelocity;
  EffectVec3 direction;  // the last world movement that was not zero

  int32_t soundDelay = -1;

  EffectColorDraw color;
  EffectRingDraw ring;
  EffectColor inherited;   // the parent's colour, when the node binds it
  EffectColor finalColor;  // own colour with the parent's and the fade
  EffectColor passColor;   // what children inherit
  EffectColor ringColor[3], trackColor[6];
  float ringStartAngle = 0, ringEndAngle = 360, ringCenterRatio = 0.5f;
  EffectVec2 ringOuter, ringInner;
  float cutoffDraw[6] = {0, 0, 0, 0, 0, 0};  // four-point: all six; easing: start, end, middle
  float alphaCutoff = 0;
  int32_t uvStartCell = 0;
  float uvDraw[6] = {0, 0, 0, 0, 0, 0};  // scroll: position, size, speed; curve: four offsets
  bool flip = false;
  float uv[4] = {0, 0, 1, 1};

  EffectStorageChunk* chunk = nullptr;
  int32_t slot = 0;

  bool IsRoot() const { return node && node->kind == kEffectNodeRoot; }
  // The share of its life lived, 0..1, that easings, percent curves and gradients run on.
  float LifeShare() const {
    if (!(life > 0)) return 1;
    const float u = livingTime / life;
    return u < 0 ? 0 : (u > 1 ? 1 : u);
  }
  bool IsActive() const {
    return state == EffectInstanceState::kActive || state == EffectInstanceState::kRemoving;
  }
};

// The root's creation work: its child groups' offsets and limits, from its own generator.
void InitEffectChildGroups(EffectInstance& inst);
// One update of dt frames (step 1 of a tree depth).
void UpdateEffectInstance(EffectInstance& inst, float dt);
// An update the instance sits out, its time spent on others: all it does is let go of a parent
// that is no longer active, keeping that parent's last matrix as an update would, so that no
// instance holds on to a parent whose storage goes.
void HoldEffectInstance(EffectInstance& inst);
// Killed now: REMOVED, its groups lose their parent.
void KillEffectInstance(EffectInstance& inst);
// Any child group still holding instances or about to make some.
bool EffectChildGroupsActive(const EffectInstance& inst);

// The value of dynamic equation `ref`: a global one's result of this update, or a local one run
// now with the instance's generator. `locals` is the stored value it stands in for.
void EvaluateEffectRef(EffectInstance& inst, int32_t ref, const float locals[4], float out[4]);
// A range with its ends replaced by their equations (max first, then min).
EffectRangeF ResolveEffectRange(EffectInstance& inst, EffectRangeF range,
                                const EffectRefRange& refs);
// `factor` turns the file's units into the player's (magnification, left-handed signs).
EffectRangeV3 ResolveEffectRange(EffectInstance& inst, EffectRangeV3 range,
                                 const EffectRefRange& refs, EffectVec3 factor);
