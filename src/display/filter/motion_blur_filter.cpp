// The motion blur: copies of the screen smeared back along the camera's last step.
#include <algorithm>

#include "base/float_to_int.h"
#include "base/log.h"
#include "display/blend_mode.h"
#include "display/filter/screen_filter.h"
#include "display/screen_host.h"
#include "kit/draw.h"

namespace {

struct CameraPoint {
  float x = 0.0f, y = 0.0f;
};

// The camera position with its curve values.
CameraPoint CurrentCamera() {
  const ScreenCamera camera = CurrentScreenCamera();
  return {camera.x, camera.y};
}

}  // namespace

CScreenFilterMotionBlur::CScreenFilterMotionBlur(int32_t copiesArg, float factorArg)
    : copies(std::min(copiesArg, kMotionBlurMaxCopies)), factor(factorArg) {
  if (copiesArg > kMotionBlurMaxCopies) {
    LogWarning("Motion blur: %d copies asked, %d drawn", copiesArg, kMotionBlurMaxCopies);
  }
  const CameraPoint camera = CurrentCamera();
  cameraX = cameraBeforeX = camera.x;
  cameraY = cameraBeforeY = camera.y;
}

void CScreenFilterMotionBlur::Update() {
  cameraBeforeX = cameraX;
  cameraBeforeY = cameraY;
  const CameraPoint camera = CurrentCamera();
  cameraX = camera.x;
  cameraY = camera.y;
}

CScreenFilterMotionBlur::Copy CScreenFilterMotionBlur::CopyAt(int32_t i, int32_t n, float moveX,
                                                              float moveY) {
  // In 64 bits: the sums pass the int range from n = 65536 on.
  const int64_t wide = n;
  const float t = static_cast<float>(i * (2 * wide - i + 1) / 2);
  const float total = static_cast<float>(wide * (wide + 1) / 2);
  // A step that is no number smears nothing, and copy 0 stays unshifted even after an infinite
  // step (infinity times 0 is no number).
  auto offset = [&](float move) {
    const float value = move * t / total;
    return value == value ? value : 0.0f;
  };
  return {offset(moveX), offset(moveY), TruncateToInt((0.5f - 0.4f * t / total) * 255.0f)};
}

void CScreenFilterMotionBlur::Draw() {
  surface.CaptureScreen();
  if (copies <= 0 || !surface.loaded) return;
  const float moveX = (cameraBeforeX - cameraX) * factor;
  const float moveY = (cameraBeforeY - cameraY) * factor;
  for (int32_t i = 0; i < copies; ++i) {
    const Copy copy = CopyAt(i, copies, moveX, moveY);
    SetBlendMode(0, copy.alpha);
    DrawGraph(TruncateToInt(DrawOffsetX() + copy.offsetX, kDrawLimit),
              TruncateToInt(DrawOffsetY() + copy.offsetY, kDrawLimit), surface.graph, 1);
  }
}
