// The kit's skeleton runtime: text atlases, JSON skeletons (versions 3.8 and 4.x), posed
// skeletons with world vertices for drawing, and an animation state with tracks, queues and
// mixing. World coordinates grow downward, as on the screen; rotations are in degrees and turn
// counter-clockwise as the editor shows them. IK, transform and path constraints run in the
// skeleton's update order, with their timelines; skeleton bounds follow the bounding boxes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

// The whole file in `data`; false when it cannot be read.
using SpineFileReader = std::function<bool(const std::string& path, std::string* data)>;

// An atlas page's texture: `load` gives an opaque texture and its size (null when it cannot be
// loaded: the page's regions then draw nothing); `unload` frees what `load` gave.
struct SpineTextureHooks {
  std::function<void*(const std::string& path, int* width, int* height)> load;
  std::function<void(void*)> unload;
};

struct SpineAtlasPage {
  std::string name;
  int width = 0;
  int height = 0;
  void* texture = nullptr;
};

struct SpineAtlasRegion {
  std::string name;
  int page = 0;
  int x = 0, y = 0, width = 0, height = 0;  // width, height before any packing rotation
  int offsetX = 0, offsetY = 0, originalWidth = 0, originalHeight = 0;
  bool rotated = false;  // stored turned by 90 degrees in the page
  float u = 0, v = 0, u2 = 0, v2 = 0;
};

class SpineAtlas {
 public:
  SpineAtlas() = default;
  ~SpineAtlas();
  SpineAtlas(const SpineAtlas&) = delete;
  SpineAtlas& operator=(const SpineAtlas&) = delete;

  // Pages load from the atlas's folder plus the page name. Null with `error` set on failure.
  static std::unique_ptr<SpineAtlas> Parse(const char* text, size_t size, const std::string& folder,
                                           const SpineTextureHooks& hooks, std::string* error);
  const SpineAtlasRegion* FindRegion(const std::string& name) const;

  std::vector<SpineAtlasPage> pages;
  std::vector<SpineAtlasRegion> regions;

 private:
  SpineTextureHooks hooks_;
};

struct SpineColor {
  float r = 1, g = 1, b = 1, a = 1;
};

// How a bone takes its parent's transform: kNoRotation drops the parent's rotation and
// reflection, kNoScale the parent's scale (kNoScaleOrReflection its reflection too).
enum class SpineTransformMode : uint8_t {
  kNormal,
  kOnlyTranslation,
  kNoRotation,
  kNoScale,
  kNoScaleOrReflection
};
enum class SpineBlend : uint8_t { kNormal, kAdditive, kMultiply, kScreen };

struct SpineBoneData {
  std::string name;
  int parent = -1;  // always a bone listed before this one
  float length = 0, x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1, shearX = 0, shearY = 0;
  SpineTransformMode transformMode = SpineTransformMode::kNormal;
  bool skinRequired = false;  // active only while a skin lists it
};

struct SpineSlotData {
  std::string name;
  int bone = 0;
  SpineColor color;
  std::string attachmentName;  // empty: none
  SpineBlend blend = SpineBlend::kNormal;
};

enum class SpineAttachmentType : uint8_t { kRegion, kMesh, kClipping, kPath, kBoundingBox, kOther };

struct SpineAttachment {
  SpineAttachmentType type = SpineAttachmentType::kOther;
  std::string name;
  SpineColor color;
  const SpineAtlasRegion* region = nullptr;
  void* texture = nullptr;  // the region's page texture
  // Region attachments: the quad's corners around the bone (bottom-left, top-left, top-right,
  // bottom-right) and their texture coordinates.
  float offset[8] = {};
  float uvs[8] = {};
  // Meshes and clipping polygons. Unweighted: `vertices` holds x, y per vertex. Weighted: `bones`
  // holds per vertex a count and that many bone indices, `vertices` x, y, weight per bone.
  std::vector<int> bones;
  std::vector<float> vertices;
  int worldVerticesLength = 0;  // 2 x the vertex count
  std::vector<float> meshUVs;   // in 0..1 of the page, one pair per vertex
  std::vector<uint16_t> triangles;
  int endSlot = -1;  // clipping: the last slot clipped
  // Paths: points in triples (in-handle, anchor, out-handle); lengths[k] is the setup length of
  // the path up to the end of curve k (the closing curve last).
  bool closed = false;
  bool constantSpeed = true;
  std::vector<float> lengths;
};

struct SpineSkin {
  std::string name;
  // (slot index, attachment name) to attachment.
  std::map<std::pair<int, std::string>, std::unique_ptr<SpineAttachment>> attachments;
  // Skin-required bones and constraints made active while the skin is worn.
  std::vector<int> bones, ik, transform, path;
  const SpineAttachment* Find(int slot, const std::string& name) const;
};

// Constraints. `order` places each in the update order shared by all three kinds.
struct SpineIkConstraintData {
  std::string name;
  int order = 0;
  bool skinRequired = false;
  std::vector<int> bones;  // one bone, or a parent and its child
  int target = 0;          // a bone
  float mix = 1, softness = 0;
  int bendDirection = 1;  // +1 bends the child's local rotation positive
  bool compress = false, stretch = false, uniform = false;
};

struct SpineTransformConstraintData {
  std::string name;
  int order = 0;
  bool skinRequired = false;
  std::vector<int> bones;
  int target = 0;  // a bone
  bool local = false, relative = false;
  float offsetRotation = 0, offsetX = 0, offsetY = 0, offsetScaleX = 0, offsetScaleY = 0,
        offsetShearY = 0;
  float mixRotate = 1, mixX = 1, mixY = 1, mixScaleX = 1, mixScaleY = 1, mixShearY = 1;
};

enum class SpinePositionMode : uint8_t { kFixed, kPercent };
enum class SpineSpacingMode : uint8_t { kLength, kFixed, kPercent, kProportional };
enum class SpineRotateMode : uint8_t { kTangent, kChain, kChainScale };

struct SpinePathConstraintData {
  std::string name;
  int order = 0;
  bool skinRequired = false;
  std::vector<int> bones;
  int target = 0;  // a slot showing a path attachment
  SpinePositionMode positionMode = SpinePositionMode::kPercent;
  SpineSpacingMode spacingMode = SpineSpacingMode::kLength;
  SpineRotateMode rotateMode = SpineRotateMode::kTangent;
  float offsetRotation = 0, position = 0, spacing = 0;
  float mixRotate = 1, mixX = 1, mixY = 1;
};

// The properties a curve timeline keys: bone values, slot colour channels and constraint values
// (mixes, softness, path position and spacing).
enum class SpineProperty : uint8_t {
  kRotate,
  kX,
  kY,
  kScaleX,
  kScaleY,
  kShearX,
  kShearY,
  kRed,
  kGreen,
  kBlue,
  kAlpha,
  kIkMix,
  kIkSoftness,
  kTransformRotate,
  kTransformX,
  kTransformY,
  kTransformScaleX,
  kTransformScaleY,
  kTransformShearY,
  kPathPosition,
  kPathSpacing,
  kPathRotate,
  kPathX,
  kPathY
};

// Keys with linear, stepped or Bézier transitions to the next key. Bézier control points are held
// in absolute (time, value) units, two points per key.
struct SpineCurve {
  std::vector<float> times;
  std::vector<uint8_t> kinds;  // 0 linear, 1 stepped, 2 Bézier
  std::vector<float> bezier;   // 4 per key
  // The value between keys i and i + 1 at `time`, from the keys' values `v0` and `v1`.
  float Blend(size_t i, float time, float v0, float v1) const;
  // The last key at or before `time` (0 when before the first).
  size_t KeyAt(float time) const;
};

struct SpineCurveTimeline {
  SpineProperty property = SpineProperty::kRotate;
  int target = 0;  // bone, slot or constraint index
  SpineCurve curve;
  std::vector<float> values;
  float ValueAt(float time) const;
};

struct SpineAttachmentTimeline {
  int slot = 0;
  std::vector<float> times;
  std::vector<std::string> names;  // empty: no attachment
};

struct SpineDeformTimeline {
  int slot = 0;
  const SpineAttachment* attachment = nullptr;
  SpineCurve curve;                         // values run from 0 to 1 between keys
  std::vector<std::vector<float>> offsets;  // per key, worldVerticesLength or weighted-entry pairs
};

// An IK constraint's switches, each holding from its key to the next.
struct SpineIkSwitchTimeline {
  int constraint = 0;
  std::vector<float> times;
  struct Key {
    int bendDirection;
    bool compress, stretch;
  };
  std::vector<Key> keys;
};

struct SpineDrawOrderTimeline {
  std::vector<float> times;
  std::vector<std::vector<int>> orders;  // empty: the setup order
};

struct SpineAnimation {
  std::string name;
  float duration = 0;
  std::vector<SpineCurveTimeline> curves;
  std::vector<SpineAttachmentTimeline> attachments;
  std::vector<SpineDeformTimeline> deforms;
  std::vector<SpineDrawOrderTimeline> drawOrders;
  std::vector<SpineIkSwitchTimeline> ikSwitches;
};

struct SpineSkeletonData {
  std::string version;
  std::vector<SpineBoneData> bones;
  std::vector<SpineSlotData> slots;
  std::vector<std::unique_ptr<SpineSkin>> skins;
  const SpineSkin* defaultSkin = nullptr;
  std::vector<std::unique_ptr<SpineAnimation>> animations;
  std::vector<SpineIkConstraintData> ikConstraints;
  std::vector<SpineTransformConstraintData> transformConstraints;
  std::vector<SpinePathConstraintData> pathConstraints;
  // Files of 3.8 and before keep a few rules of their own (path spacing of zero-length bones,
  // scale and shear mixes that only apply when positive).
  bool legacy = false;
  // 4.2 files blend local rotations of transform constraints without taking the short way.
  bool localRotationUnwrapped = false;
  // The size the file gives for the skeleton's setup pose (scaled); 0 when it gives none.
  float width = 0.0f;
  float height = 0.0f;

  int FindBone(const std::string& name) const;
  int FindSlot(const std::string& name) const;
  const SpineSkin* FindSkin(const std::string& name) const;
  const SpineAnimation* FindAnimation(const std::string& name) const;
};

// Reads skeleton JSON text against an atlas; every length and position is multiplied by `scale`.
// Null with `error` set when the text is no readable skeleton (a skeleton without bones among
// them).
std::unique_ptr<SpineSkeletonData> ReadSpineSkeletonJson(const char* text, size_t size,
                                                         const SpineAtlas& atlas, float scale,
                                                         std::string* error);

struct SpineBone {
  const SpineBoneData* data = nullptr;
  int parent = -1;
  std::vector<int> children;
  float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1, shearX = 0, shearY = 0;
  // The applied pose: the local values the world transform was made from. Each update starts
  // from the local pose; constraints change it, and world changes are read back into it.
  float ax = 0, ay = 0, arotation = 0, ascaleX = 1, ascaleY = 1, ashearX = 0, ashearY = 0;
  float a = 1, b = 0, c = 0, d = 1, worldX = 0, worldY = 0;
  bool active = true;  // false for a skin-required bone the skin does not list
  bool sorted = false;
  // Turns the world axes by `radians`; the world position stays.
  void RotateWorld(float radians);
};

// A constraint's values that timelines key, over its data's setup values.
struct SpineIkConstraint {
  const SpineIkConstraintData* data = nullptr;
  float mix = 1, softness = 0;
  int bendDirection = 1;
  bool compress = false, stretch = false;
  bool active = true;
};

struct SpineTransformConstraint {
  const SpineTransformConstraintData* data = nullptr;
  float mixRotate = 1, mixX = 1, mixY = 1, mixScaleX = 1, mixScaleY = 1, mixShearY = 1;
  bool active = true;
};

struct SpinePathConstraint {
  const SpinePathConstraintData* data = nullptr;
  float position = 0, spacing = 0, mixRotate = 1, mixX = 1, mixY = 1;
  bool active = true;
};

struct SpineSlot {
  const SpineSlotData* data = nullptr;
  SpineColor color;
  const SpineAttachment* attachment = nullptr;
  std::vector<float> deform;  // offsets from the attachment's vertices; empty: none
};

class SpineSkeleton {
 public:
  explicit SpineSkeleton(const SpineSkeletonData& data);

  void SetToSetupPose();
  // Bones and constraints.
  void SetBonesToSetupPose();
  void SetSlotsToSetupPose();
  // Poses every active bone from its local values, running the constraints in update order.
  void UpdateWorldTransform();
  // Null for no skin; slots keep their attachments until the slots are set to the setup pose.
  // The update order is made again for the skin's bones and constraints.
  void SetSkin(const SpineSkin* skin);
  // The axis-aligned box around the region and mesh attachments of the active slots; false
  // (all zero) when there are none.
  bool GetBounds(float* minX, float* minY, float* maxX, float* maxY) const;
  const SpineAttachment* GetAttachment(int slot, const std::string& name) const;
  int FindBone(const std::string& name) const { return data.FindBone(name); }
  // The world positions of a slot's region (8 values) or mesh / clipping polygon
  // (worldVerticesLength values) attachment; `out` holds that many floats.
  void ComputeWorldVertices(const SpineSlot& slot, float* out) const;

  // The bone world transform from its applied pose.
  void UpdateBoneWorld(SpineBone& bone) const;
  // Sets the applied pose and poses the bone from it.
  void UpdateBoneWorld(SpineBone& bone, float ax, float ay, float rotation, float scaleX,
                       float scaleY, float shearX, float shearY) const;
  // Reads the bone's applied pose back from its world transform (after a constraint changed it).
  void UpdateAppliedTransform(SpineBone& bone) const;
  // The matrix a bone's local rotation, scale and shear are mapped through and the turn added to
  // its rotation first (for bones that leave out their parent's rotation or scale).
  struct LinearFrame {
    float a, b, c, d, rotation;
  };
  LinearFrame ParentLinearFrame(const SpineBone& bone) const;
  // Where the bone's local position is measured: the parent's world transform, or the
  // skeleton's own placement for the root.
  struct PositionFrame {
    float a, b, c, d, x, y;
  };
  PositionFrame ParentPositionFrame(const SpineBone& bone) const;

  const SpineSkeletonData& data;
  std::vector<SpineBone> bones;
  std::vector<SpineSlot> slots;
  std::vector<int> drawOrder;
  std::vector<SpineIkConstraint> ikConstraints;
  std::vector<SpineTransformConstraint> transformConstraints;
  std::vector<SpinePathConstraint> pathConstraints;
  const SpineSkin* skin = nullptr;
  SpineColor color;
  float x = 0, y = 0;
  float scaleX = 1, scaleY = 1;  // -1 mirrors
  float time = 0;

  // The update order: bones and constraints, each once at most.
  enum class UpdateKind : uint8_t { kBone, kIk, kTransform, kPath };
  struct UpdateItem {
    UpdateKind kind;
    int index;
  };
  std::vector<UpdateItem> updateCache;

 private:
  void UpdateCache();
  void SortBone(int bone);
  void SortReset(const std::vector<int>& bones);
  void SortIk(int index);
  void SortTransform(int index);
  void SortPath(int index);
  void SortPathAttachmentBones(const SpineAttachment* attachment, int slotBone);
  bool SkinListsConstraint(const std::vector<int> SpineSkin::*list, int index) const;
  void ApplyIk(SpineIkConstraint& constraint);
  void ApplyTransform(SpineTransformConstraint& constraint);
  void ApplyPath(SpinePathConstraint& constraint);

  // Path constraints' working arrays, kept so that posing does not allocate each frame.
  struct PathScratch {
    std::vector<float> spaces, lengths, positions, world, curves;
  } pathScratch_;
};

// The bounding-box attachments of a posed skeleton as world polygons, with the box around them.
class SpineSkeletonBounds {
 public:
  // Takes every bounding box of the active slots, in slot order; with `aabb` also the box
  // around them (otherwise the box is left empty: min +inf, max -inf).
  void Update(const SpineSkeleton& skeleton, bool aabb);
  bool AabbContainsPoint(float x, float y) const;
  bool AabbIntersectsSegment(float x1, float y1, float x2, float y2) const;
  bool AabbIntersectsSkeleton(const SpineSkeletonBounds& other) const;
  // The first bounding box (in slot order) holding the point, or null. Points on a left or
  // bottom edge count as outside, on a right or top edge as inside.
  const SpineAttachment* ContainsPoint(float x, float y) const;
  bool PolygonContainsPoint(const std::vector<float>& polygon, float x, float y) const;
  // The first bounding box one of whose edges crosses the segment, or null.
  const SpineAttachment* IntersectsSegment(float x1, float y1, float x2, float y2) const;
  bool PolygonIntersectsSegment(const std::vector<float>& polygon, float x1, float y1, float x2,
                                float y2) const;
  // The world polygon (x, y pairs) of a box taken by the last update; null when not taken.
  const std::vector<float>* GetPolygon(const SpineAttachment* box) const;
  float Width() const { return maxX - minX; }
  float Height() const { return maxY - minY; }

  std::vector<const SpineAttachment*> boundingBoxes;
  std::vector<std::vector<float>> polygons;
  float minX = 0, minY = 0, maxX = 0, maxY = 0;
};

// Cross-fade lengths between animations, by pair; `defaultMix` for pairs not set.
class SpineAnimationStateData {
 public:
  explicit SpineAnimationStateData(const SpineSkeletonData& skeletonData) : data(skeletonData) {}
  // False when either name is unknown.
  bool SetMix(const std::string& from, const std::string& to, float duration);
  float GetMix(const SpineAnimation* from, const SpineAnimation* to) const;

  const SpineSkeletonData& data;
  float defaultMix = 0;

 private:
  std::map<std::pair<const SpineAnimation*, const SpineAnimation*>, float> mixes_;
};

struct SpineTrackEntry {
  const SpineAnimation* animation = nullptr;
  bool loop = false;
  float delay = 0;  // seconds still to wait before the entry starts
  float trackTime = 0;
  float timeScale = 1;
  float mixTime = 0;
  float mixDuration = 0;
  std::unique_ptr<SpineTrackEntry> mixingFrom;  // fading out while this one fades in
  std::unique_ptr<SpineTrackEntry> next;        // queued after this one
  // The animation's own time: wrapped when looping, held at the end otherwise.
  float AnimationTime() const;
};

class SpineAnimationState {
 public:
  static constexpr int kMaxTracks = 64;
  static constexpr int kMaxQueued = 256;

  explicit SpineAnimationState(const SpineAnimationStateData& stateData) : data(stateData) {}
  // Replaces what plays on the track, mixing from it. Null for a bad track or a null animation.
  SpineTrackEntry* SetAnimation(int track, const SpineAnimation* animation, bool loop);
  // Plays after the last entry of the track; a delay of 0 or less starts when the last entry
  // ends (less the mix), or at once on an empty track.
  SpineTrackEntry* AddAnimation(int track, const SpineAnimation* animation, bool loop, float delay);
  void Update(float delta);
  void Apply(SpineSkeleton& skeleton) const;
  const SpineTrackEntry* GetCurrent(int track) const;

  const SpineAnimationStateData& data;
  float timeScale = 1;

 private:
  std::vector<std::unique_ptr<SpineTrackEntry>> tracks_;
};

// Clips triangles to a clipping attachment's polygon (concave ones are cut into triangles first).
// Polygons of more than kMaxClipVertices corners, and degenerate ones, clip nothing.
class SpineClipper {
 public:
  static constexpr int kMaxClipVertices = 128;

  // `polygon` holds the clipping attachment's world vertices (x, y pairs).
  void Start(const float* polygon, int values, int endSlot);
  void End();
  bool Active() const { return active_; }
  int EndSlot() const { return endSlot_; }
  // Clips the triangles (`indices` into `positions` and `uvs`, x, y pairs) and appends the
  // pieces as a triangle list: positions and uvs per corner (at most about a million values).
  void ClipTriangles(const float* positions, const float* uvs, const uint16_t* indices,
                     size_t indexCount, std::vector<float>& outPositions,
                     std::vector<float>& outUVs) const;

 private:
  bool active_ = false;
  int endSlot_ = -1;
  std::vector<float> pieces_;  // convex clip triangles, counter-clockwise, 6 values each
};
