// Inside the kit: a decoded effect file, as its bytes say it, with every version's layout brought
// to one shape. The reader fills it and nothing more: values keep the file's right-handed axes and
// its units (no magnification applied, no z or angle negated); the player turns them into what it
// plays when it prepares the effect. Ranges hold both ends; a draw is min + r * (max - min).
// Fields a flat player never uses are still kept where the walk must read them anyway and a
// later need is plain (depth, collisions); sound blocks are kept so that their draws can be made.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "kit/huge_page_allocator.h"

struct EffectVec2 {
  float x = 0, y = 0;
};
struct EffectVec3 {
  float x = 0, y = 0, z = 0;
};
struct EffectRangeF {
  float min = 0, max = 0;
};
// Integer ranges are drawn as floats, and truncated only where used.
struct EffectRangeI {
  int32_t min = 0, max = 0;
};
struct EffectRangeV2 {
  EffectVec2 min, max;
};
struct EffectRangeV3 {
  EffectVec3 min, max;
};
// Dynamic equation indexes of a range's two ends; -1 is none.
struct EffectRefRange {
  int32_t max = -1, min = -1;
};
struct EffectColor {
  uint8_t r = 255, g = 255, b = 255, a = 255;
};
// A colour drawn at spawn; in HSVA mode r holds the hue (0..252), g saturation, b value.
struct EffectRandomColor {
  int32_t mode = 0;  // 0 RGBA, 1 HSVA
  EffectColor min, max;
};
// value = start + (end - start) * (a t^3 + b t^2 + c t)
struct EffectCubic {
  float a = 0, b = 0, c = 1;
};

// The easing record of translation, rotation and scaling (three elements) and of the scalar
// easings (one element: only x is used). Files before the extended form have kind 0 with their
// three coefficients and no middle point.
struct EffectEasing {
  int32_t elements = 3;
  EffectRefRange refStart[3], refEnd[3], refMiddle[3];  // per element; all -1 when absent
  EffectRangeV3 start, end;
  bool hasMiddle = false;
  EffectRangeV3 middle;
  int32_t kind = 0;  // 0 cubic with a, b, c; 1 linear; 10..62 named curves
  EffectCubic cubic;
  // Random channel of each element: elements sharing a channel share one draw. Without a
  // channel map each element has its own (0, 1, 2).
  uint8_t channel[3] = {0, 1, 2};
  bool perAxis = false;
  int32_t axisKind[3] = {0, 0, 0};
};

// One curve channel: keys every `step` frames from `offset` over `length` frames.
struct EffectCurveChannel {
  int32_t startEdge = 0, endEdge = 0;  // 0 hold, 1 loop, 2 loop mirrored
  EffectRangeF offsetValue;            // added to the value, drawn at spawn
  int32_t offset = 0, length = 0, step = 0;
  std::vector<float> keys;
};
struct EffectCurve {
  int32_t timeline = 0;  // 0 frames, 1 percent of life
  std::vector<EffectCurveChannel> channels;  // 1 scalar, 2 vec2, 3 vec3, 4 colour (R, G, B, A)
};

struct EffectGradient {
  struct ColorKey {
    float position = 0;
    float rgb[3] = {1, 1, 1};
    float intensity = 1;
  };
  struct AlphaKey {
    float position = 0, alpha = 1;
  };
  std::vector<ColorKey> colors;  // at most 8
  std::vector<AlphaKey> alphas;  // at most 8
};

// The all-type colour.
struct EffectColorParam {
  int32_t kind = 0;  // 0 fixed, 1 random, 2 easing, 3 curve, 4 gradient
  EffectColor fixed;
  EffectRandomColor random;
  EffectRandomColor easeStart, easeEnd;
  EffectCubic ease;
  EffectCurve curve;  // four channels
  EffectGradient gradient;
};

// Spawning, life, inheritance and removal.
struct EffectCommon {
  int32_t refMaxGeneration = -1;
  EffectRefRange refLife, refInterval, refOffset, refBurst;
  int32_t maxGeneration = 1;  // 2147483647 = unlimited
  // 0 never, 1 when creating, 2 always, 3 root-dependent; translation also 4, 5 (follow parent)
  int32_t bindTranslation = 2, bindRotation = 2, bindScaling = 2;
  int32_t generationKind = 0;  // 0 continuous, 1 on the generate trigger
  enum : uint32_t {
    kRemoveOnLifeEnd = 1,
    kRemoveOnParentRemoved = 2,
    kRemoveOnChildrenGone = 4,
    kRemoveOnTrigger = 8,
  };
  uint32_t removal = kRemoveOnLifeEnd;
  EffectRangeF life;  // frames (stored as integers in the file)
  EffectRangeF interval, offset;
  EffectRangeF burst{1, 1};
  // Low byte kind (0 none, 1 host, 2 parent removed, 3 parent collided), high byte host index.
  uint16_t triggerStart = 0, triggerStop = 0, triggerRemove = 0, triggerGenerate = 0;
  bool hasSteering = false;  // translation bind 4 or 5, files from 1600
  EffectRangeF steerMaxSpeed, steerSpeed;
};

struct EffectTranslation {
  int32_t kind = 0;  // 0 fixed, 1 PVA, 2 easing, 3 curve, 4 NURBS, 5 view offset
  int32_t refFixed = -1;
  EffectVec3 fixed;
  EffectRefRange refPosition, refVelocity, refAcceleration;
  EffectRangeV3 position, velocity, acceleration;
  EffectEasing easing;
  EffectCurve curve;  // three channels
  int32_t nurbsIndex = -1;
  float nurbsScale = 1, nurbsSpeed = 1;
  int32_t nurbsLoop = 0;  // 0 wrap, 1 clamp
  EffectRangeF viewOffset;
};

struct EffectForceField {
  int32_t kind = 0;  // 0 none, 1 turbulence, 2 force, 3 wind, 4 vortex, 7 drag, 8 gravity, 9 attraction
  float power = 1;
  EffectVec3 position, rotation;
  bool gravitation = false;       // force: attenuate with distance
  int32_t vortexMode = 1;         // 0 constant angle, 1 constant speed
  int32_t turbulenceMode = 1;     // 0 simple, 1 complex
  int32_t turbulenceSeed = 0;
  float turbulenceScale = 1, turbulenceStrength = 1;
  int32_t turbulenceOctave = 1;
  EffectVec3 gravity;
  float attractionControl = 0, attractionMinRange = 0, attractionMaxRange = 0;
  int32_t falloff = 0;  // 0 none, 1 sphere, 2 tube, 3 cone
  float falloffPower = 0, falloffMax = 0, falloffMin = 0;
  float tubePower = 0, tubeMax = 0, tubeMin = 0;
  float conePower = 0, coneMax = 0, coneMin = 0;
  // Files up to 1600 keep gravity or attraction ("location absolute") in a block of their own;
  // it is read into a field of kind 8 or 9 with this set.
  bool legacy = false;
};

struct EffectRotation {
  int32_t kind = 0;  // 0 fixed, 1 PVA, 2 easing, 3 axis PVA, 4 axis easing, 5 curve, 6 face the viewpoint, 7 face the velocity
  int32_t refFixed = -1;
  EffectVec3 fixed;
  EffectRefRange refAngle, refVelocity, refAcceleration;
  EffectRangeV3 angle, velocity, acceleration;  // PVA, radians
  EffectEasing easing;
  EffectRangeV3 axis;                                         // axis kinds
  EffectRangeF axisAngle, axisVelocity, axisAcceleration;     // axis PVA
  EffectEasing axisEasing;                                    // axis easing, one element
  EffectCurve curve;                                          // three channels
  int32_t velocityAxis = 0;  // face the velocity: 0 +X, 1 -X, 2 +Y, 3 -Y, 4 +Z, 5 -Z
};

struct EffectScaling {
  int32_t kind = 0;  // 0 fixed, 1 PVA, 2 easing, 3 single PVA, 4 single easing, 5 curve, 6 single curve
  int32_t refFixed = -1;
  EffectVec3 fixed{1, 1, 1};
  EffectRefRange refScale, refVelocity, refAcceleration;
  EffectRangeV3 scale, velocity, acceleration;
  EffectEasing easing;
  EffectRangeF singleScale, singleVelocity, singleAcceleration;
  EffectEasing singleEasing;  // one element
  EffectCurve curve;          // three channels (vector) or one (single)
};

// Where children are born ("generation location").
struct EffectSpawnShape {
  bool rotateWithShape = false;
  int32_t kind = 0;  // 0 point, 1 sphere, 2 model, 3 circle, 4 line
  EffectRangeV3 point;
  EffectRangeF sphereRadius, sphereRotationX, sphereRotationY;
  int32_t modelReference = 0, modelIndex = -1, modelMode = 0, modelSpace = 0;
  int32_t circleDivision = 0;
  EffectRangeF circleRadius, circleAngleStart, circleAngleEnd;
  int32_t circleOrder = 0;
  int32_t circleAxis = 2;  // 0 X, 1 Y, 2 Z
  EffectRangeF circleAngleNoise;
  int32_t lineDivision = 0;
  EffectRangeV3 lineStart, lineEnd;
  EffectRangeF lineNoise;
  int32_t lineOrder = 0;
};

struct EffectDepth {
  float offset = 0;
  bool offsetScaledWithCamera = false, offsetScaledWithParticle = false;
  float scalingSuppression = 1;
  float clipping = 3.4028235e38f;
  int32_t zSort = 0, priority = 0;
  float softParticle = 0;
};

struct EffectKillRule {
  int32_t kind = 0;  // 0 none, 1 box, 2 plane, 3 sphere
  bool scaleAndRotationApplied = false;
  EffectVec3 boxCentre, boxSize;
  bool boxKillInside = false;
  EffectVec3 planeAxis;  // normalised when read
  float planeOffset = 0;
  EffectVec3 sphereCentre;
  float sphereRadius = 0;
  bool sphereKillInside = false;
};

struct EffectUV {
  int32_t kind = 0;  // 0 whole texture, 1 fixed, 2 flipbook, 3 scroll, 4 curve
  float rect[4] = {0, 0, 1, 1};  // fixed rectangle, or the flipbook's first cell (x, y, w, h)
  int32_t frameLength = 1, cellsX = 1, cellsY = 1;
  int32_t loop = 0;  // 0 once, 1 loop, 2 reverse loop
  EffectRangeF startCell;
  int32_t interpolation = 0;
  EffectRangeV2 scrollPosition, scrollSize, scrollSpeed;  // files before 10: min = max
  EffectCurve curvePosition, curveSize;                   // two channels each
};

enum EffectTextureSlot : int {
  kEffectSlotColor = 0,
  kEffectSlotNormal = 1,
  kEffectSlotAlpha = 2,
  kEffectSlotUVDistortion = 3,
  kEffectSlotBlend = 4,
  kEffectSlotBlendAlpha = 5,
  kEffectSlotBlendUVDistortion = 6,
  kEffectSlotCount = 7,
};

struct EffectFade {
  int32_t kind = 0;  // fade in: 0 off, 1 on; fade out: 0 off, 1 within life, 2 after removal
  float frames = 0;
  EffectCubic curve;
};

struct EffectRendererCommon {
  // 0 default, 6 back distortion, 7 lighting, 128 material file. Files before 15 say it by the
  // distortion flag and the model block's lighting flag; the reader sets it from them.
  int32_t material = 0;
  float emissiveScale = 1;
  // Indexes into the texture table the material uses for the slot (colour, or distortion for a
  // back-distortion colour slot, normal for slot 1); -1 none.
  int32_t texture[kEffectSlotCount] = {-1, -1, -1, -1, -1, -1, -1};
  int32_t materialIndex = -1;  // material files: into EffectData::materials
  int32_t blend = 1;           // 0 opaque, 1 alpha blend, 2 add, 3 subtract, 4 multiply
  int32_t filter[kEffectSlotCount] = {1, 1, 1, 1, 1, 1, 1};  // 0 nearest, 1 linear
  int32_t wrap[kEffectSlotCount] = {0, 0, 0, 0, 0, 0, 0};    // 0 repeat, 1 clamp, 2 mirror
  bool zTest = true, zWrite = false;
  EffectFade fadeIn, fadeOut;
  EffectUV uv[6];  // colour, alpha, UV distortion, blend, blend alpha, blend UV distortion
  float uvDistortionIntensity = 0, blendUVDistortionIntensity = 0;
  int32_t textureBlend = -1;  // -1 none, 0 alpha blend, 1 add, 2 subtract, 3 multiply
  int32_t flipProbability = 0;  // percent
  int32_t colorBind = 0;        // 0 none, 1 when creating, 2 always, 3 root-dependent
  float distortionIntensity = 0;
};

struct EffectAlphaCutoff {
  bool present = false;
  int32_t kind = 0;  // 0 fixed, 1 four-point, 2 easing, 3 curve
  int32_t refFixed = -1;
  float fixed = 0;   // kind 0; 0 is off
  EffectRangeF fourBegin, fourSecond, fourThird, fourEnd;  // four-point thresholds
  EffectRangeF fourFrames1, fourFrames2;
  EffectEasing easing;  // one element
  EffectCurve curve;    // one channel
  float edgeThreshold = 0;
  EffectColor edgeColor;
  float edgeColorScale = 1;
};

// Ribbons and tracks: how the texture runs along the strip.
struct EffectStripUV {
  int32_t mode = 0;  // 0 stretch, 1 tile per particle, 2 tile
  int32_t headTiles = 0, tailTiles = 0;
  float loopBegin = 0, loopEnd = 0;
  float tileLength = 1;
  int32_t timeSource = 0;  // 0 first instance's age, 1 group time
};

struct EffectSpriteParams {
  int32_t drawOrder = 0;  // 0 oldest first, 1 newest first
  int32_t billboard = 0;  // 0 billboard, 1 y-axis fixed, 2 fixed, 3 rotated, 4 directional
  EffectColorParam color;
  bool cornerColors = false;
  EffectColor cornerColor[4];  // lower-left, lower-right, upper-left, upper-right
  bool cornerPositionsStored = false;  // kind 1, or kind 0 in files from 8
  EffectVec2 cornerPosition[4] = {{-0.5f, -0.5f}, {0.5f, -0.5f}, {-0.5f, 0.5f}, {0.5f, 0.5f}};
};

struct EffectRibbonParams {
  EffectStripUV uv;
  bool viewpointDependent = false;
  EffectColorParam color;
  bool edgeColors = false;
  EffectColor edgeColor[2];  // left, right
  bool edgePositionsStored = false;
  float edgePosition[2] = {-0.5f, 0.5f};
  int32_t splineDivision = 1;
};

// A ring's single value: fixed, random or a scalar easing.
struct EffectRingValue {
  int32_t kind = 0;  // 0 fixed, 1 random, 2 easing
  float fixed = 0;
  EffectRangeF random;
  EffectEasing easing;  // one element
};
// A ring's location (x radius, y height).
struct EffectRingPlace {
  int32_t kind = 0;  // 0 fixed, 1 PVA, 2 easing
  EffectVec2 fixed;
  EffectRangeV2 position, velocity, acceleration;
  EffectRangeV2 start, end;
  EffectCubic ease;
};

struct EffectRingParams {
  int32_t drawOrder = 0;
  int32_t billboard = 0;
  int32_t shape = 0;  // 0 full, 1 crescent (files from 15)
  float startingFade = 0, endingFade = 0;
  EffectRingValue startingAngle, endingAngle;  // degrees
  int32_t vertexCount = 16;
  EffectRingValue viewingAngle;  // files before 15 make the crescent from it
  EffectRingPlace outer, inner;
  EffectRingValue centerRatio;
  EffectColorParam outerColor, centerColor, innerColor;
};

struct EffectModelParams {
  int32_t reference = 0;  // 0 file, 1 procedural, 2 host-supplied
  int32_t modelIndex = -1;
  int32_t billboard = 2;
  int32_t culling = 0;  // 0 front, 1 back, 2 double-sided
  bool lighting = false;
  EffectColorParam color;
};

struct EffectTrackParams {
  EffectStripUV uv;
  float sizeFront = 1, sizeMiddle = 1, sizeBack = 1;
  int32_t splineDivision = 1;
  bool smoothing = false;
  // left, left-middle, centre, centre-middle, right, right-middle
  EffectColorParam colors[6];
};

struct EffectSoundParams {
  int32_t kind = 0;  // 0 none, 1 play
  int32_t wave = -1;
  EffectRangeF volume, pitch;
  int32_t panKind = 0;
  EffectRangeF pan;
  float distance = 0;
  EffectRangeF delay;
};

enum EffectNodeKind : int32_t {
  kEffectNodeRoot = -1,
  kEffectNodeNone = 0,
  kEffectNodeSprite = 2,
  kEffectNodeRibbon = 3,
  kEffectNodeRing = 4,
  kEffectNodeModel = 5,
  kEffectNodeTrack = 6,
};

struct EffectNode {
  int32_t kind = kEffectNodeNone;
  bool drawn = true;
  int32_t drawSlot = -1;
  EffectCommon common;
  int32_t lodMask = 0xF, lodBehaviour = 0;
  EffectTranslation translation;
  std::vector<EffectForceField> forces;  // the local list, then a legacy block's field
  EffectRotation rotation;
  EffectScaling scaling;
  EffectSpawnShape spawn;
  EffectDepth depth;
  EffectKillRule kill;
  bool collisions = false;  // a collision block with collisions on (never played flat)
  EffectRendererCommon renderer;
  EffectAlphaCutoff cutoff;
  bool falloff = false;  // rim colour by view angle (lighting; never played flat)
  // The renderer block of this node's kind; the others keep their defaults.
  EffectSpriteParams sprite;
  EffectRibbonParams ribbon;
  EffectRingParams ring;
  EffectModelParams model;
  EffectTrackParams track;
  EffectSoundParams sound;
  bool gpuParticles = false;  // a GPU particle block (never played flat)
  int32_t parent = -1;             // index into EffectData::nodes; -1 for the root
  std::vector<int32_t> children;   // indexes into EffectData::nodes, in file order
};

// A compiled dynamic equation: a register machine.
struct EffectEquation {
  int32_t phase = 0;  // 0 once per update per effect, 1 at each use
  int32_t registerCount = 0;
  int32_t outputs[4] = {0, 0, 0, 0};
  struct Operator {
    int32_t opcode = 0;
    std::vector<int32_t> inputs, outputs, attributes;
  };
  std::vector<Operator> operators;
  // False when the script broke a rule (unknown opcode, register out of range, an output that is
  // not a temporary, bytes left over); such a script gives 0, 0, 0, 0.
  bool valid = true;
};

struct EffectData {
  int32_t version = 0;
  // Paths as stored, relative to the effect file's folder with '/' separators.
  std::vector<std::u16string> colorTextures, normalTextures, distortionTextures, sounds, models,
      materials, curves;
  int32_t proceduralModelCount = 0;  // procedural models are counted, not generated
  float dynamicInputs[4] = {0, 0, 0, 0};
  std::vector<EffectEquation> equations;
  int32_t drawSlotCount = 0, backSlotCount = 0;
  float magnification = 1;  // the file's own; the load's is applied by the player
  int32_t defaultSeed = -1;
  int32_t cullingShape = 0;
  float cullingRadius = 0;
  EffectVec3 cullingCentre;
  float lodDistance[3] = {0, 0, 0};
  // Node 0 is the root; the rest follow depth-first, parent before children. A node takes some
  // 6 KB, so a large tree lies in huge pages.
  std::vector<EffectNode, HugePageAllocator<EffectNode>> nodes;
};

// A model file: vertices (position, texture coordinates, colour) and triangles, per frame.
struct EffectModelMesh {
  struct Vertex {
    EffectVec3 position;
    EffectVec2 uv;
    EffectColor color;
  };
  struct Frame {
    std::vector<Vertex> vertices;
    std::vector<uint32_t> indices;  // three per triangle, each below vertices.size()
  };
  std::vector<Frame> frames;
};

// A NURBS curve file.
struct EffectCurveFile {
  struct Point {
    double x = 0, y = 0, z = 0, weight = 1;
  };
  std::vector<Point> points;
  std::vector<double> knots;
  int32_t order = 0, step = 0, type = 0, dimension = 0;
};
