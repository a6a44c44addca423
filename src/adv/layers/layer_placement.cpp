// Where a layer lands: its position through the parent chain, or through the camera (turned with
// the fast sine table) and the screen transform, less its pivot in axis-centre mode; and the
// scale, rotation and alpha it draws with.
#include "adv/layers/adv_layer.h"
#include "base/float_to_int.h"
#include "base/sine_table.h"
#include "display/screen_host.h"

namespace {

constexpr float kDegreesToRadians = 3.14159265358979f / 180.0f;

// One reading of the camera with its shakes folded in, shared by the position and scale methods.
// ViewOf fills it by position, so the field order here and the list there must change together.
struct CameraView {
  float cosine, sine;
  float zoomX, zoomY;
  float scrollX, scrollY;
  float centreX, centreY;
  float screenX, screenY;
  float screenZoomX, screenZoomY;
  float angle;
};

CameraView ViewOf(const ScreenCamera& camera) {
  const float radians = camera.angle * kDegreesToRadians;
  return CameraView{CosineLookup(radians),
                    SineLookup(radians),
                    camera.zoomX * (1.0f + camera.zoomShakeX),
                    camera.zoomY * (1.0f + camera.zoomShakeY),
                    camera.x + camera.shakeX,
                    camera.y + camera.shakeY,
                    static_cast<float>(camera.centreX),
                    static_cast<float>(camera.centreY),
                    camera.screenX,
                    camera.screenY,
                    camera.screenZoomX,
                    camera.screenZoomY,
                    camera.angle};
}

float Trunc(float v) {
  return static_cast<float>(TruncateToInt(v));
}

}  // namespace

// A child asks with inner set and gets the point before the pivot is taken off, so it hangs from
// its parent's position and not from the image corner. With relative set, the scale and pivot
// saved by ChangeImage stand in for the current ones.
int32_t CAdvLayer::GetScreenX(bool relative, bool inner) const {
  float v = SumX();
  if (anchorMode == 1) v -= static_cast<float>(GetImageWidth() / 2);
  const CameraView camera = ViewOf(CurrentScreenCamera());
  // A layer whose parent is set but no longer living, or was lost, is not rooted: it gets neither
  // the parent's position nor the camera.
  const bool rooted = !parent && !parentLost;
  if (CAdvLayer* living = LivingParent()) {
    v += static_cast<float>(living->GetScreenX(relative, true));
  } else if (rooted) {
    if (cameraEnabled) {
      // Turns the point, takes off the scroll, then zooms about the centre. Without a turn, v =
      // 500, scroll 100, zoom 2 and centre 640 give 2 * 400 + 640 = 1440.
      v = camera.zoomX * (camera.cosine * v - camera.sine * SumY() - Trunc(camera.scrollX)) +
          camera.centreX;
    }
    if (screenTransform) v += Trunc(camera.screenX);
  }
  if (inner || !ScreenAxisMode()) return TruncateToInt(v);

  float k = scaleX + scaleOffsetX;
  // Swaps the base scale but keeps the tween's ratio: base 2 with offset 1 shows 3, so a previous
  // scale of 1 gives 1.5.
  if (relative) k = k / scaleX * previousScaleX;
  if (CAdvLayer* living = LivingParent()) {
    k *= living->GetWorldScaleX(relative);
  } else if (rooted) {
    if (cameraEnabled) k *= camera.zoomX;
    if (screenTransform) k *= camera.screenZoomX;
  }
  // The pivot is in image pixels and grows with the scale: pivot 50 at k = 2 moves the corner left
  // by 100.
  v -= relative ? k * previousPivotX : Trunc(pivotX) * k;
  return TruncateToInt(v);
}

// The same steps as GetScreenX with the other row of the rotation; a change to the order of steps
// belongs in both.
int32_t CAdvLayer::GetScreenY(bool relative, bool inner) const {
  float v = SumY();
  const CameraView camera = ViewOf(CurrentScreenCamera());
  const bool rooted = !parent && !parentLost;
  if (CAdvLayer* living = LivingParent()) {
    v += static_cast<float>(living->GetScreenY(relative, true));
  } else if (rooted) {
    if (cameraEnabled) {
      v = camera.zoomY * (camera.sine * SumX() + camera.cosine * v - Trunc(camera.scrollY)) +
          camera.centreY;
    }
    if (screenTransform) v += Trunc(camera.screenY);
  }
  if (inner || !ScreenAxisMode()) return TruncateToInt(v);

  float k = scaleY + scaleOffsetY;
  if (relative) k = k / scaleY * previousScaleY;
  if (CAdvLayer* living = LivingParent()) {
    k *= living->GetWorldScaleY(relative);
  } else if (rooted) {
    if (cameraEnabled) k *= camera.zoomY;
    if (screenTransform) k *= camera.screenZoomY;
  }
  v -= relative ? k * previousPivotY : Trunc(pivotY) * k;
  return TruncateToInt(v);
}

// Camera and screen zoom enter once, at the root of the chain, and children get them through the
// recursion. GetScreenX builds the same factor for its pivot, so the two must agree or the image
// drifts from its pivot.
float CAdvLayer::GetWorldScaleX(bool relative) const {
  float k = scaleX + scaleOffsetX;
  if (relative) k = k / scaleX * previousScaleX;
  if (CAdvLayer* living = LivingParent()) return k * living->GetWorldScaleX(relative);
  if (parent || parentLost) return k;
  const CameraView camera = ViewOf(CurrentScreenCamera());
  if (cameraEnabled) k *= camera.zoomX;
  if (screenTransform) k *= camera.screenZoomX;
  return k;
}

float CAdvLayer::GetWorldScaleY(bool relative) const {
  float k = scaleY + scaleOffsetY;
  if (relative) k = k / scaleY * previousScaleY;
  if (CAdvLayer* living = LivingParent()) return k * living->GetWorldScaleY(relative);
  if (parent || parentLost) return k;
  const CameraView camera = ViewOf(CurrentScreenCamera());
  if (cameraEnabled) k *= camera.zoomY;
  if (screenTransform) k *= camera.screenZoomY;
  return k;
}

float CAdvLayer::GetWorldRotation() const {
  const float own = angle + rotationOffset;
  if (CAdvLayer* living = LivingParent()) return own + living->GetWorldRotation();
  // Angles add up along the chain, and the camera's turn is added only by a root layer that
  // follows the camera.
  if (!parent && !parentLost && cameraEnabled) return own + CurrentScreenCamera().angle;
  return own;
}

// Alphas multiply down the chain: 0.5 under a parent at 0.5 draws at 0.25. ChangeImage compares
// this product with 0.8 to decide on the fade-out delay.
float CAdvLayer::GetWorldAlpha() const {
  const CAdvLayer* living = LivingParent();
  return (alpha + alphaOffset) * fadeFactor * (living ? living->GetWorldAlpha() : 1.0f);
}

// Uses previousFactor at every level, so a parent's own cross-fade also weighs on the child's
// outgoing image.
float CAdvLayer::GetWorldPreviousAlpha() const {
  const CAdvLayer* living = LivingParent();
  return (alpha + alphaOffset) * previousFactor * (living ? living->GetWorldPreviousAlpha() : 1.0f);
}
