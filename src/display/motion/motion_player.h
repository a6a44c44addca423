// A motion of a profile sprite: its data baked or evaluated on demand, per-frame draw orders,
// and the update pass that records hit rectangles and the loop start.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "display/motion/motion_data.h"

// Parts in the order they are drawn at one frame; position 0 (the root) is not used.
struct DrawOrderTable {
  std::vector<int32_t> order;
  std::vector<int32_t> priority;
};

class CSpriteMotion {
 public:
  virtual ~CSpriteMotion() = default;

  // Reads the motion file; on failure the motion stays as it was and the result is false.
  bool Load(bool bakeFlag, bool deferredFlag, const std::string& path);
  // The same with data already read (false, nothing changed, without data).
  bool Load(bool bakeFlag, bool deferredFlag, std::unique_ptr<MotionData> read);
  // Bakes when the bake flag is set; a deferred motion bakes its raw data once.
  void Bake();
  void Release();
  void BuildDrawOrders();

  int32_t loopStart = 0;
  std::unique_ptr<MotionData> data;
  std::unique_ptr<MotionData> rawData;
  int32_t current = 0;
  int32_t start = 0;
  int32_t end = 100;
  bool loop = true;
  bool keepDrawOrders = true;
  bool bake = false;
  bool deferred = false;
  bool baked = false;
  // One table per frame 0..last frame, plus one spare.
  std::vector<DrawOrderTable> drawOrders;
};

// Fills `table` with the parts' draw order at frame f: by priority, lowest first; hit-area parts
// sort as priority 128.
void BuildDrawOrder(const MotionData& data, DrawOrderTable& table, int32_t frame);

inline constexpr int kMaxMotionHitRects = 10;

struct MotionHitRect {
  int32_t left = 0, top = 0, right = 0, bottom = 0;
};

// Where one part of a frame lands, in dots; what drawing and hit testing share.
struct MotionPartPlacement {
  int32_t left = 0, top = 0, right = 0, bottom = 0;
  // Source rectangle in the part's source image.
  int32_t srcLeft = 0, srcTop = 0, srcRight = 0, srcBottom = 0;
  int32_t originX = 0, originY = 0;
  float scaleX = 1.0f, scaleY = 1.0f, alpha = 1.0f, angle = 0.0f;
  uint8_t flipH = 0, flipV = 0;
  int32_t corners[8] = {};
};

// The transform a frame is placed with; the update pass uses these defaults, so hit rectangles
// come out relative to the sprite's position.
struct MotionFrameTransform {
  int32_t x = 0, y = 0;
  float alpha = 1.0f, scaleX = 1.0f, scaleY = 1.0f, angle = 1.0f;
};

// Places part `part` in state `state`; false when it is hidden, transparent or scaled to nothing.
bool PlaceMotionPart(const MotionPart& part, const MotionPartState& state, uint32_t divisor,
                     int32_t rootX, int32_t rootY, const MotionFrameTransform& transform,
                     MotionPartPlacement& out);

// One part reached by a walk over a frame: its state at the frame (baked or evaluated), the
// root's offset, and the transform with the root's alpha applied.
struct MotionFrameVisit {
  const MotionPart* part = nullptr;
  const MotionPartState* state = nullptr;
  uint32_t divisor = 1;
  int32_t rootX = 0, rootY = 0;
  MotionFrameTransform transform;
};

// Visits the parts of the motion's current tick in draw order, leaving out hidden parts and parts
// whose source bit in `sources` is clear. Visits nothing when the motion has no data, source 0 is
// missing, the tick is negative, or the root is hidden or fully transparent.
void WalkMotionFrame(CSpriteMotion& motion, uint32_t sources, const MotionFrameTransform& transform,
                     const std::function<void(const MotionFrameVisit&)>& visit);
// A visited hit-area part's rectangle, relative to the transform's position, while fewer than ten
// are recorded.
void RecordHitRect(const MotionFrameVisit& visit,
                   std::array<MotionHitRect, kMaxMotionHitRects>& hitRects, int32_t& count);

// The update pass of the motion's current tick: the hit-area parts' rectangles (at most ten) and,
// for a part whose user number at this frame is 1, loop start := the current tick. `sources` has
// bit i set when the sprite holds source image i. Returns the number of rectangles.
int32_t UpdateMotionFrame(CSpriteMotion& motion, uint32_t sources,
                          std::array<MotionHitRect, kMaxMotionHitRects>& hitRects);
