// The sub-image block's keyframe paths: building their curves, the queues and the per-frame step.
#include <algorithm>
#include <cstddef>

#include "adv/layers/layer_sub.h"
#include "base/log.h"
#include "display/curve_eval.h"
#include "display/curve_table.h"

namespace {

bool ValidPathNumber(int32_t k) {
  if (k >= 0 && k < kLayerSubPaths) return true;
  LogError("サブ画像のパス番号が範囲外です [%d]", k);
  return false;
}

// The queue moves one place forward; the freed last element is 0, which marks the end.
void AdvanceQueue(LayerSubPathFamily& family) {
  std::copy(family.queue.begin() + 1, family.queue.end(), family.queue.begin());
  family.queue.back() = 0;
}

// Queue elements come only from checked path numbers, but the front is read every frame:
// anything outside the table counts as path 0.
size_t FrontIndex(const LayerSubPathFamily& family) {
  const int32_t front = family.queue[0];
  return front >= 0 && front < kLayerSubPaths ? static_cast<size_t>(front) : 0;
}

float CurveValue(int32_t slot, const LayerSubPath& path, float time) {
  if (path.pointCount < 1 || slot == -1) return 0.0f;
  return EvaluateCurve(slot, path.kind, time);
}

}  // namespace

LayerSubPath* CAdvLayerSub::Path(LayerSubFamily family, int32_t k) {
  if (k < 0 || k >= kLayerSubPaths) return nullptr;
  return &Family(family).paths[static_cast<size_t>(k)];
}

float CAdvLayerSub::PathValue(LayerSubFamily family, int32_t axis) const {
  const LayerSubPathFamily& f = Family(family);
  const size_t e = FrontIndex(f);
  const LayerSubPath& path = f.paths[e];
  if (family == LayerSubFamily::kAngle && path.mode == 0) return 0.0f;
  return CurveValue(axis == 0 ? f.curveX[e] : f.curveY[e], path, path.time);
}

void CAdvLayerSub::RebuildPathCurves(LayerSubFamily family, int32_t k, float startX, float startY) {
  if (!ValidPathNumber(k)) return;
  LayerSubPathFamily& f = Family(family);
  const size_t e = static_cast<size_t>(k);
  LayerSubPath& path = f.paths[e];
  const int32_t n = std::clamp(path.pointCount, 0, kLayerSubPathPoints - 1);
  if (n <= 0) return;
  int32_t* slots[2] = {&f.curveX[e], &f.curveY[e]};
  const float starts[2] = {startX, startY};
  float total = 0.0f;
  for (int axis = 0; axis < 2; ++axis) {
    FreeCurveSlot(*slots[axis]);
    *slots[axis] = AllocCurveSlot(n + 1);
    CurveSlot* curve = GetCurveSlot(*slots[axis]);
    float time = 0.0f;
    if (curve != nullptr) {
      curve->keys[0].time = 0.0f;
      curve->keys[0].value = starts[axis];
    }
    for (int32_t i = 1; i <= n; ++i) {
      const LayerSubPoint& point = path.points[static_cast<size_t>(i)];
      time += point.duration;
      if (curve != nullptr) {
        curve->keys[i].time = time;
        curve->keys[i].value = axis == 0 ? point.x : point.y;
      }
    }
    if (curve != nullptr) {
      curve->firstTime = 0.0f;
      curve->period = time;
    }
    PrepareCurveCoefficients(*slots[axis]);
    total = time;
  }
  path.total = total;
}

void CAdvLayerSub::AddPathPoint(LayerSubFamily family, int32_t k, float duration, float x,
                                float y) {
  if (!ValidPathNumber(k)) return;
  LayerSubPath& path = Family(family).paths[static_cast<size_t>(k)];
  if (path.pointCount >= kLayerSubPathPoints - 1) {
    LogError("移動パスが多すぎます");
    return;
  }
  // Point 0 records where the family stood; the curves themselves start from (0, 0).
  const LayerSubPoint start{0.0f, PathValue(family, 0), PathValue(family, 1)};
  path.pointCount = std::max(path.pointCount, 0) + 1;
  path.points[0] = start;
  path.points[static_cast<size_t>(path.pointCount)] = {duration, x, y};
  RebuildPathCurves(family, k, 0.0f, 0.0f);
  path.time = 0.0f;
}

void CAdvLayerSub::PushPath(LayerSubFamily family, int32_t k, int32_t mode) {
  if (!ValidPathNumber(k)) return;
  LayerSubPathFamily& f = Family(family);
  // The new path starts where the current one of the same family stands now.
  const size_t e = FrontIndex(f);
  const float startX = CurveValue(f.curveX[e], f.paths[e], f.paths[e].time);
  const float startY = CurveValue(f.curveY[e], f.paths[e], f.paths[e].time);
  std::copy_backward(f.queue.begin(), f.queue.end() - 1, f.queue.end());
  RebuildPathCurves(family, k, startX, startY);
  f.queue[0] = k;
  LayerSubPath& path = f.paths[static_cast<size_t>(k)];
  path.mode = mode;
  path.time = 0.0f;
}

// Every playing path keeps time, also while another one is in front. A "once" path that reaches
// its end hands the family over to the next queued path and goes idle. With nothing queued behind
// it (the next element is 0), or when it is not the current path at all, it stops just before
// its end instead, where the curve has not wrapped yet, and keeps its last value.
void CAdvLayerSub::UpdatePaths() {
  const LayerSubFamily timed[] = {LayerSubFamily::kMove, LayerSubFamily::kScale,
                                  LayerSubFamily::kAlpha};
  for (LayerSubFamily family : timed) {
    LayerSubPathFamily& f = Family(family);
    for (size_t e = 0; e < f.paths.size(); ++e) {
      LayerSubPath& path = f.paths[e];
      if (path.mode == 0) continue;
      path.time = static_cast<float>(path.time + pathSpeed);
      if (path.mode != 1 || !(path.time >= path.total)) continue;
      path.mode = 0;
      if (FrontIndex(f) == e && f.queue[1] != 0) {
        AdvanceQueue(f);
        path.time = 0.0f;
      } else {
        path.time = path.total - 0.01f;
      }
    }
  }
  for (LayerSubFamily family : {LayerSubFamily::kAngle, LayerSubFamily::kFifth}) {
    for (LayerSubPath& path : Family(family).paths) {
      if (path.mode != 0) path.time += 1.0f;
    }
  }
}
