// The kit's skeleton runtime: text atlases, JSON skeletons (versions 3.8 and 4.x), posed
// skeletons with world vertices for drawing, and an animation state with tracks, queues and
// mixing. World coordinates grow downward, as on the screen; rotations are in degrees and turn
// counter-clockwise as the editor shows them. Constraints (IK, transform, path) are read past and
// not applied.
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

enum class SpineTransformMode : uint8_t { kNormal, kOnlyTranslation, kNoRotation, kNoScale };
enum class SpineBlend : uint8_t { kNormal, kAdditive, kMultiply, kScreen };

struct SpineBoneData {
  std::string name;
  int parent = -1;  // always a bone listed before this one
  float length = 0, x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1, shearX = 0, shearY = 0;
  SpineTransformMode transformMode = SpineTransformMode::kNormal;
};

struct SpineSlotData {
  std::string name;
  int bone = 0;
  SpineColor color;
  std::string attachmentName;  // empty: none
  SpineBlend blend = SpineBlend::kNormal;
};

enum class SpineAttachmentType : uint8_t { kRegion, kMesh, kClipping, kOther };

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
};

struct SpineSkin {
  std::string name;
  // (slot index, attachment name) to attachment.
  std::map<std::pair<int, std::string>, std::unique_ptr<SpineAttachment>> attachments;
  const SpineAttachment* Find(int slot, const std::string& name) const;
};

// The properties a curve timeline keys: bone values and slot colour channels.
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
  kAlpha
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
  int target = 0;  // bone or slot index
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
};

struct SpineSkeletonData {
  std::string version;
  std::vector<SpineBoneData> bones;
  std::vector<SpineSlotData> slots;
  std::vector<std::unique_ptr<SpineSkin>> skins;
  const SpineSkin* defaultSkin = nullptr;
  std::vector<std::unique_ptr<SpineAnimation>> animations;
  bool hasConstraints = false;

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
  float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1, shearX = 0, shearY = 0;
  float a = 1, b = 0, c = 0, d = 1, worldX = 0, worldY = 0;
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
  void SetBonesToSetupPose();
  void SetSlotsToSetupPose();
  void UpdateWorldTransform();
  // Null for no skin; slots keep their attachments until the slots are set to the setup pose.
  void SetSkin(const SpineSkin* skin);
  const SpineAttachment* GetAttachment(int slot, const std::string& name) const;
  int FindBone(const std::string& name) const { return data.FindBone(name); }
  // The world positions of a slot's region (8 values) or mesh / clipping polygon
  // (worldVerticesLength values) attachment; `out` holds that many floats.
  void ComputeWorldVertices(const SpineSlot& slot, float* out) const;

  const SpineSkeletonData& data;
  std::vector<SpineBone> bones;
  std::vector<SpineSlot> slots;
  std::vector<int> drawOrder;
  const SpineSkin* skin = nullptr;
  SpineColor color;
  float x = 0, y = 0;
  float scaleX = 1, scaleY = 1;  // -1 mirrors
  float time = 0;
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
