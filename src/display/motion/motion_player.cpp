/*
 * Loads a motion, works out the order its parts are drawn in, and walks the current frame's parts
 * for a visitor. Load takes the data, bakes it when asked and builds a draw-order table for each
 * frame. WalkMotionFrame finds the frame from the current tick, takes the part states from baked
 * data or evaluates that one frame, and calls the visitor in draw order. UpdateMotionFrame passes
 * in a visitor that collects hit rectangles through PlaceMotionPart and can move the loop start.
 */
#include "display/motion/motion_player.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <utility>

#include "base/log.h"
#include "display/motion/motion_eval.h"
#include "display/motion/motion_file.h"
#include "display/motion/motion_part_state.h"

namespace {

constexpr int kMaxSources = 30;

// The state of a value track; false when the track has none there.
bool ValueAt(const MotionPartState& state, MotionTrackId track, int32_t& value) {
  if (!state.Has(track)) return false;
  value = state.values[track];
  return true;
}

uint8_t SwitchAt(const MotionPartState& state, MotionTrackId track) {
  return state.Has(track) ? static_cast<uint8_t>(state.values[track]) : 0;
}

int32_t Prio(const MotionData& data, const MotionPart& part, int32_t frame) {
  const MotionTrack& track = part.tracks[kTrackPrio];
  if (track.valueKeys.empty()) return 0;
  // A list with one key per frame, as a bake leaves it, is indexed by frame. Others are evaluated
  // into a scratch part, whose entry 0 holds the result.
  if (track.valueKeys.size() == static_cast<std::size_t>(data.lastFrame) + 1 && frame >= 0 &&
      frame <= data.lastFrame) {
    return track.valueKeys[frame].value;
  }
  MotionPart evaluated;
  EvaluatePartTracks(evaluated, 0, part, frame, data.divisor, true);
  return evaluated.tracks[kTrackPrio].valueKeys[0].value;
}

// The index of the part drawn at a draw-order position: the first whose id matches, else the
// position's own.
std::size_t PartForId(const MotionData& data, int32_t id, std::size_t position) {
  for (std::size_t i = 1; i < data.parts.size(); ++i) {
    if (data.parts[i].id == id) return i;
  }
  return position;
}

}  // namespace

bool CSpriteMotion::Load(bool bakeFlag, bool deferredFlag, const std::string& path) {
  return Load(bakeFlag, deferredFlag, ReadMotionFile(path));
}

bool CSpriteMotion::Load(bool bakeFlag, bool deferredFlag, std::unique_ptr<MotionData> read) {
  bake = bakeFlag;
  deferred = deferredFlag;
  if (!read) return false;
  Release();
  data = std::move(read);
  if (deferred) {
    // Built while the data is still here. After the move `data` is empty, so WalkMotionFrame
    // visits nothing until Bake fills it from rawData.
    BuildDrawOrders();
    rawData = std::move(data);
  } else {
    // Baked first, so that Prio can look up each frame's priority instead of evaluating it.
    Bake();
    BuildDrawOrders();
  }
  // Tick 0 moved into the range: start 5 and end 20 give 5, start -3 and end 20 give 0. The max
  // keeps the clamp's bounds in order when end is below start.
  current = std::clamp(0, start, std::max(start, end));
  return true;
}

void CSpriteMotion::Bake() {
  if (!bake) return;
  if (deferred) {
    if (!rawData || baked) return;
    auto result = BakeMotionData(*rawData, true);
    if (!result) return;
    data = std::move(result);
  } else {
    if (!data) return;
    auto result = BakeMotionData(*data, true);
    if (!result) return;
    data = std::move(result);
  }
  baked = true;
}

void CSpriteMotion::Release() {
  data.reset();
  rawData.reset();
  drawOrders.clear();
  baked = false;
}

void CSpriteMotion::BuildDrawOrders() {
  drawOrders.clear();
  if (!data || data->parts.empty()) {
    LogError("Motion Error..");
    return;
  }
  drawOrders.resize(static_cast<std::size_t>(data->lastFrame) + 2);
  for (int32_t f = 0; f <= data->lastFrame; ++f) BuildDrawOrder(*data, drawOrders[f], f);
}

void BuildDrawOrder(const MotionData& data, DrawOrderTable& table, int32_t frame) {
  const std::size_t n = data.parts.size();
  table.order.assign(n, 0);
  table.priority.assign(n, 0);
  // Hit areas share one fixed priority whatever their track says, 12800 with a divisor of 100.
  const int32_t hitAreaPriority = static_cast<int32_t>(MotionDivisor(data.divisor)) * 128;
  for (std::size_t i = 1; i < n; ++i) {
    const MotionPart& part = data.parts[i];
    // The table holds ids, not indices; PartForId turns them back. Slot 0, the root's, stays 0 and
    // out of the sort.
    table.order[i] = part.id;
    table.priority[i] = part.kind == kPartHitArea ? hitAreaPriority : Prio(data, part, frame);
  }
  // An exchange sort, not a stable one: parts of equal priority end up where it leaves them.
  for (std::size_t j = 1; j + 1 < n; ++j) {
    for (std::size_t i = j + 1; i < n; ++i) {
      // Ascending, so the lowest priority is visited first. Equal entries can still change places:
      // ids 10, 11, 12 with priorities 2, 2, 1 end as 12, 11, 10, because the swap that brings 12
      // forward carries 10 past 11.
      if (table.priority[i] < table.priority[j]) {
        std::swap(table.priority[i], table.priority[j]);
        std::swap(table.order[i], table.order[j]);
      }
    }
  }
}

// Works out where a part lands on screen and which area of its image it shows. Returns false when
// there is nothing to draw, and `out` may then be partly written. Position, angle and scale values
// count in thousandths, alpha in units of 1 / divisor.
bool PlaceMotionPart(const MotionPart& part, const MotionPartState& state, uint32_t divisor,
                     int32_t rootX, int32_t rootY, const MotionFrameTransform& transform,
                     MotionPartPlacement& out) {
  divisor = MotionDivisor(divisor);
  int32_t v = 0;
  const float px = static_cast<float>(rootX) +
                   (ValueAt(state, kTrackPosX, v) ? static_cast<float>(v) / 1000.0f : 0.0f);
  const float py = static_cast<float>(rootY) +
                   (ValueAt(state, kTrackPosY, v) ? static_cast<float>(v) / 1000.0f : 0.0f);
  out.angle =
      transform.angle + (ValueAt(state, kTrackAngl, v) ? static_cast<float>(v) / 1000.0f : 0.0f);
  const float sx = ValueAt(state, kTrackScaX, v)
                       ? static_cast<float>(v) / 1000.0f * transform.scaleX
                       : transform.scaleX;
  const float sy = ValueAt(state, kTrackScaY, v)
                       ? static_cast<float>(v) / 1000.0f * transform.scaleY
                       : transform.scaleY;
  if (sx == 0.0f || sy == 0.0f) return false;
  float alpha = transform.alpha;
  if (ValueAt(state, kTrackTran, v)) {
    alpha = alpha * static_cast<float>(v) / static_cast<float>(divisor);
  }
  if (alpha > 1.0f) alpha = 1.0f;
  // Written as a negation so that a NaN alpha is refused too.
  if (!(alpha > 0.0f) || SwitchAt(state, kTrackHide)) return false;
  out.scaleX = sx;
  out.scaleY = sy;
  out.alpha = alpha;
  out.flipH = SwitchAt(state, kTrackFlpH);
  out.flipV = SwitchAt(state, kTrackFlpV);
  if (state.Has(kTrackVert)) {
    std::copy(std::begin(state.corners), std::end(state.corners), out.corners);
  }

  // Drops the fraction toward zero, 2500 giving 2 and -2500 giving -2; a missing track counts as
  // 0.
  auto whole = [&](MotionTrackId track) { return ValueAt(state, track, v) ? v / 1000 : 0; };
  const int32_t ix = whole(kTrackImgX), iy = whole(kTrackImgY);
  const int32_t iw = whole(kTrackImgW), ih = whole(kTrackImgH);
  // The image offset moves both edges, the extra width and height only the far ones: x1 10, x2 42,
  // offset 5 and width 8 give 15 to 55.
  out.srcLeft = part.x1 + ix;
  out.srcTop = part.y1 + iy;
  out.srcRight = part.x2 + iw + ix;
  out.srcBottom = part.y2 + ih + iy;
  const int32_t ox = part.originX + whole(kTrackOrfX);
  const int32_t oy = part.originY + whole(kTrackOrfY);
  out.originX = ox;
  out.originY = oy;

  int32_t left = RoundHalfAway((px - static_cast<float>(ox)) * transform.scaleX +
                               static_cast<float>(transform.x));
  int32_t top = RoundHalfAway((py - static_cast<float>(oy)) * transform.scaleY +
                              static_cast<float>(transform.y));
  int32_t right = left + (part.x2 - part.x1) + iw;
  int32_t bottom = top + (part.y2 - part.y1) + ih;
  if (sx != 1.0f || sy != 1.0f) {
    // Scaled about the origin's place on screen.
    const int32_t w = right - left;
    const int32_t h = bottom - top;
    // With w 32, origin 16, left 178 and a transform scale of 2 that the part doesn't change, qx
    // is 178 + 32 = 210 and hx is -32. Left is then 210 - 32 = 178 and right is -32 + (64 + 210) =
    // 242, a width of 64.
    const int32_t qx = left + RoundHalfAway(static_cast<float>(ox) * transform.scaleX);
    const int32_t qy = top + RoundHalfAway(static_cast<float>(oy) * transform.scaleY);
    const int32_t hx = RoundHalfAway(-sx * static_cast<float>(ox));
    const int32_t hy = RoundHalfAway(-sy * static_cast<float>(oy));
    left = qx + hx;
    right = hx + RoundHalfAway(static_cast<float>(w) * sx + static_cast<float>(qx));
    top = qy + hy;
    bottom = hy + RoundHalfAway(static_cast<float>(h) * sy + static_cast<float>(qy));
    // A negative scale mirrors the rectangle, so the edges are put back in order.
    if (right < left) std::swap(left, right);
    if (bottom < top) std::swap(top, bottom);
  }
  out.left = left;
  out.top = top;
  out.right = right;
  out.bottom = bottom;
  return true;
}

void RecordHitRect(const MotionFrameVisit& visit,
                   std::array<MotionHitRect, kMaxMotionHitRects>& hitRects, int32_t& count) {
  if (visit.part->kind != kPartHitArea || count >= kMaxMotionHitRects) return;
  MotionPartPlacement placed;
  if (!PlaceMotionPart(*visit.part, *visit.state, visit.divisor, visit.rootX, visit.rootY,
                       visit.transform, placed)) {
    return;
  }
  const MotionFrameTransform& t = visit.transform;
  // Relative to the transform's place, and counted only now, so hidden or transparent parts use no
  // slot.
  hitRects[count++] = {placed.left - t.x, placed.top - t.y, placed.right - t.x,
                       placed.bottom - t.y};
}

void WalkMotionFrame(CSpriteMotion& motion, uint32_t sources, const MotionFrameTransform& transform,
                     const std::function<void(const MotionFrameVisit&)>& visit) {
  if (!motion.data || motion.data->parts.empty() || (sources & 1u) == 0 || motion.current < 0) {
    return;
  }
  // Ticks past the last frame hold the last frame's pose, baked or not.
  const int32_t frame = std::min<int32_t>(
      MotionTickToFrame(motion.current, motion.data->framesPerSecond), motion.data->lastFrame);
  std::unique_ptr<MotionData> evaluated;
  const MotionData* data = motion.data.get();
  int32_t entry = frame;
  if (!motion.bake) {
    evaluated = EvaluateMotionFrame(*motion.data, frame, false);
    if (!evaluated) return;
    // The evaluated frame holds one entry per track, hence entry 0. `evaluated` owns it for the
    // rest of the walk.
    data = evaluated.get();
    entry = 0;
  }

  DrawOrderTable temporary;
  const DrawOrderTable* table = nullptr;
  if (motion.keepDrawOrders) {
    if (motion.drawOrders.empty()) return;
    const auto last = static_cast<std::size_t>(motion.data->lastFrame);
    table = &motion.drawOrders[std::min(static_cast<std::size_t>(frame), last)];
  } else {
    // Uses the motion's own data, because the frame above was evaluated without priorities.
    BuildDrawOrder(*motion.data, temporary, frame);
    table = &temporary;
  }

  // A baked frame's states are packed side by side; other data has them read from its tracks.
  const MotionPartState* states = PackedFrameStates(*data, entry);
  std::vector<MotionPartState> read;
  if (!states) {
    read.reserve(data->parts.size());
    for (const MotionPart& part : data->parts) read.push_back(ReadPartState(part, entry));
    states = read.data();
  }

  MotionFrameVisit at;
  at.divisor = MotionDivisor(data->divisor);
  const MotionPartState& root = states[0];
  const auto divisor = static_cast<int32_t>(at.divisor);
  int32_t v = 0;
  at.rootX = ValueAt(root, kTrackPosX, v) ? v / divisor : 0;
  at.rootY = ValueAt(root, kTrackPosY, v) ? v / divisor : 0;
  if (SwitchAt(root, kTrackHide)) return;
  at.transform = transform;
  float& alpha = at.transform.alpha;
  alpha = std::clamp(alpha, 0.0f, 1.0f);
  if (ValueAt(root, kTrackTran, v)) {
    // The root's alpha goes into the transform, and PlaceMotionPart multiplies the part's own on
    // top.
    alpha = std::clamp(alpha * static_cast<float>(v) / static_cast<float>(divisor), 0.0f, 1.0f);
  }
  if (!(alpha > 0.0f)) return;

  const std::size_t positions = std::min(data->parts.size(), table->order.size());
  for (std::size_t i = 1; i < positions; ++i) {
    const std::size_t index = PartForId(*data, table->order[i], i);
    const MotionPart& part = data->parts[index];
    const MotionPartState& state = states[index];
    if (SwitchAt(state, kTrackHide)) continue;
    if (part.sourceIndex < 0 || part.sourceIndex >= kMaxSources ||
        (sources & (1u << part.sourceIndex)) == 0) {
      continue;
    }
    // These may point into data that lives only as long as this call, so a visitor must not keep
    // them.
    at.part = &part;
    at.state = &state;
    visit(at);
  }
}

int32_t UpdateMotionFrame(CSpriteMotion& motion, uint32_t sources,
                          std::array<MotionHitRect, kMaxMotionHitRects>& hitRects) {
  int32_t count = 0;
  WalkMotionFrame(motion, sources, MotionFrameTransform(), [&](const MotionFrameVisit& at) {
    RecordHitRect(at, hitRects, count);
    const MotionPartState& state = *at.state;
    // Only the low byte counts, so 257 acts like 1. Parts the walk skips, such as hidden ones,
    // can't move the loop start.
    if (state.Has(kTrackUdat) && (state.values[kTrackUdat] & 0xFF) == 1) {
      motion.loopStart = motion.current;
    }
  });
  return count;
}
