// A motion file in memory: a tree of parts, each with eighteen key tracks.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

// Track order inside a part, also the order the player evaluates them in.
enum MotionTrackId : int {
  kTrackPrio,
  kTrackPosX,
  kTrackPosY,
  kTrackAngl,
  kTrackScaX,
  kTrackScaY,
  kTrackTran,
  kTrackHide,
  kTrackFlpH,
  kTrackFlpV,
  kTrackUdat,
  kTrackVert,
  kTrackImgX,
  kTrackImgY,
  kTrackImgW,
  kTrackImgH,
  kTrackOrfX,
  kTrackOrfY,
  kMotionTrackCount
};
// PRIO to FLPV: the tracks whose attribute words a part passes on to its descendants.
inline constexpr int kInheritableTrackCount = kTrackFlpV + 1;

enum MotionPartKind : uint8_t { kPartImage = 0, kPartRoot = 1, kPartHitArea = 3 };
enum MotionInterpolation : uint8_t {
  kInterpolationStep,
  kInterpolationLinear,
  kInterpolationHermite,
  kInterpolationBezier
};

struct MotionValueKey {
  int16_t frame = 0;
  // In units of 1 / the motion's divisor.
  int32_t value = 0;
  uint8_t interpolation = kInterpolationStep;
  // Thousandths.
  int32_t params[4] = {};
};

// A HIDE, FLPH or FLPV key: non-zero means hidden or flipped.
struct MotionSwitchKey {
  int16_t frame = 0;
  uint8_t value = 0;
};

// A UDAT key; number 1 marks the loop start.
struct MotionUserKey {
  int16_t frame = 0;
  uint16_t number = 0;
};

struct MotionCornerKey {
  int16_t frame = 0;
  // Dots: x and y of the top-left, top-right, bottom-right and bottom-left corners.
  int32_t offsets[8] = {};
  uint8_t interpolation = kInterpolationStep;
  int32_t params[4] = {};
};

// Only the key list of the track's own kind is used.
struct MotionTrack {
  uint8_t inheritFlag = 0;
  // Ten-thousandths.
  uint16_t inheritRate = 0;
  std::vector<MotionValueKey> valueKeys;
  std::vector<MotionSwitchKey> switchKeys;
  std::vector<MotionUserKey> userKeys;
  std::vector<MotionCornerKey> cornerKeys;
};

struct MotionPart {
  uint8_t kind = kPartImage;
  int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  int16_t originX = 0, originY = 0;
  int32_t id = 0;
  // -1 for none; otherwise the parent is the part at index parentId + 1.
  int32_t parentId = -1;
  // The root keeps only the count, with no ids.
  int32_t childCount = 0;
  std::vector<uint8_t> childIds;
  int32_t sourceIndex = 0;
  uint8_t inheritSource = 0;
  // 0 normal, 1 multiply, 2 add, 3 subtract.
  uint8_t blend = 0;
  std::array<MotionTrack, kMotionTrackCount> tracks;
};

// One part's state at one frame, every track side by side: what playing the frame reads.
struct MotionPartState {
  // Bit t set when track t has a state here; a clear bit reads as the track's absence.
  uint32_t present = 0;
  // By track: the value of a value track, the switch of HIDE, FLPH and FLPV, the user number of
  // UDAT; nothing for VERT.
  int32_t values[kMotionTrackCount] = {};
  int32_t corners[8] = {};

  bool Has(MotionTrackId track) const { return (present >> track) & 1u; }
};

struct MotionData {
  uint8_t partCount = 0;
  uint16_t divisor = 1000;
  uint16_t framesPerSecond = 30;
  uint16_t lastFrame = 0;
  std::vector<MotionPart> parts;
  // A baked motion's part states, frame-major: frame f's parts, in part order, start at
  // f * parts.size(), so a frame is played from one run of memory. Empty when not baked.
  std::vector<MotionPartState> frameStates;
};
