/*
 * Places and draws a layer's block of plain images. Update steps the keyframe paths and then the
 * frame animation, and Draw sums path values, base values and the linked block's share into one
 * placement before DrawImages picks the images to show. The block owns the surfaces in images_ and
 * the curve slots its paths were built into, and gives both back when destroyed. The latest load
 * result, lastLoad, governs the whole block: while it is false nothing is drawn or hit.
 */
#include "adv/layers/layer_sub.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "base/float_to_int.h"
#include "display/curve_eval.h"
#include "display/curve_table.h"
#include "display/particle/effect_host.h"
#include "display/surface.h"

LayerSubContext g_layerSubContext;

namespace {

bool ValidImageSlot(int32_t slot) {
  return slot >= 0 && slot < kLayerSubImages;
}

// The context's callback takes precedence over the effect host; an axis with no source stays 0.
void MousePosition(const LayerSubContext& context, int32_t* x, int32_t* y) {
  *x = 0;
  *y = 0;
  if (context.mousePosition != nullptr) {
    context.mousePosition(x, y);
    return;
  }
  if (g_effectHost.mouseX != nullptr) *x = *g_effectHost.mouseX;
  if (g_effectHost.mouseY != nullptr) *y = *g_effectHost.mouseY;
}

}  // namespace

// The families start zero-filled, but 0 would pass the "no curve" test, which compares with -1,
// and curve slot 0 would be read.
CAdvLayerSub::CAdvLayerSub() {
  for (LayerSubPathFamily& family : families) {
    family.curveX.fill(-1);
    family.curveY.fill(-1);
  }
}

CAdvLayerSub::~CAdvLayerSub() {
  for (CSurface*& image : images_) {
    delete image;
    image = nullptr;
  }
  lastLoad = false;
  for (LayerSubPathFamily& family : families) {
    for (int32_t slot : family.curveX) FreeCurveSlot(slot);
    for (int32_t slot : family.curveY) FreeCurveSlot(slot);
  }
}

CSurface* CAdvLayerSub::Image(int32_t slot) const {
  return ValidImageSlot(slot) ? images_[static_cast<size_t>(slot)] : nullptr;
}

bool CAdvLayerSub::LoadImage(int32_t slot, const std::string& file) {
  if (!ValidImageSlot(slot)) return false;
  // The old image goes first, so a failed load leaves the slot empty. The failure also clears
  // lastLoad, which hides the images in the other slots until a load succeeds.
  ReleaseImage(slot);
  auto* image = new CSurface();
  lastLoad = image->Load(false, true, true, file);
  if (!lastLoad) {
    delete image;
    return false;
  }
  images_[static_cast<size_t>(slot)] = image;
  imageRecords[static_cast<size_t>(slot)] = {true, file};
  return true;
}

void CAdvLayerSub::ReleaseImage(int32_t slot) {
  if (!ValidImageSlot(slot)) return;
  delete images_[static_cast<size_t>(slot)];
  images_[static_cast<size_t>(slot)] = nullptr;
  // Only the flag is cleared: the record keeps the file name, and lastLoad stays as it was.
  imageRecords[static_cast<size_t>(slot)].loaded = false;
}

void CAdvLayerSub::PasteImage(int32_t x, int32_t y, int32_t kind, const std::string& file) {
  CSurface* base = images_[0];
  if (base == nullptr) return;
  CSurface paste;
  if (!paste.Load(false, true, true, file)) return;
  base->Compose(paste, x, y, 1.0f, kind);
}

// The alpha path is an offset on baseAlpha: with a base of 255, a path value of -100 gives 155.
// Without points or a curve the offset is 0.
int32_t CAdvLayerSub::GetAlpha() const {
  const LayerSubPathFamily& family = families[static_cast<size_t>(LayerSubFamily::kAlpha)];
  const int32_t front = family.queue[0];
  const size_t e = front >= 0 && front < kLayerSubPaths ? static_cast<size_t>(front) : 0;
  const LayerSubPath& path = family.paths[e];
  float v = 0.0f;
  if (path.pointCount >= 1 && family.curveX[e] != -1) {
    // The time is capped at the total here, whereas PathValue passes the path's time as it is.
    v = EvaluateCurve(family.curveX[e], path.kind, std::min(path.time, path.total));
  }
  // Offsets strictly between -2 and 2 count as none, so -1.5 leaves a base of 255 at 255.
  if (v > -2.0f && v < 2.0f) v = 0.0f;
  // Summed in 64 bits, so an extreme baseAlpha cannot overflow before the clamp.
  const int64_t alpha = int64_t{TruncateToInt(v, 1 << 16)} + baseAlpha;
  return static_cast<int32_t>(std::clamp<int64_t>(alpha, 0, 255));
}

int32_t CAdvLayerSub::HitTest(int32_t x, int32_t y) const {
  CSurface* image = images_[0];
  if (!lastLoad || image == nullptr) return 0;
  const int32_t x0 = TruncateToInt(PathValue(LayerSubFamily::kMove, 0) + baseX, kDrawLimit);
  const int32_t y0 = TruncateToInt(PathValue(LayerSubFamily::kMove, 1) + baseY, kDrawLimit);
  // The differences are taken in 64 bits and checked before narrowing, so far-off points cannot
  // wrap round into the image.
  const int64_t u = int64_t{x} - x0;
  const int64_t v = int64_t{y} - y0;
  if (u < 0 || v < 0 || u > INT32_MAX || v > INT32_MAX) return 0;
  return image->GetPixelAlpha(static_cast<int32_t>(u), static_cast<int32_t>(v));
}

// Carries this block's scale path without its base scale, but its angle with the base angle. Its
// own linkLayer is not followed, so links reach one block deep and two blocks linked to each other
// do not recurse.
LayerSubLink CAdvLayerSub::LinkValues() const {
  LayerSubLink link;
  link.x = TruncateToInt(PathValue(LayerSubFamily::kMove, 0) + baseX, kDrawLimit);
  link.y = TruncateToInt(PathValue(LayerSubFamily::kMove, 1) + baseY, kDrawLimit) - 16;
  link.scaleX = PathValue(LayerSubFamily::kScale, 0);
  link.scaleY = PathValue(LayerSubFamily::kScale, 1);
  link.angle = PathValue(LayerSubFamily::kAngle, 0) + baseAngle;
  return link;
}

LayerSubLink CAdvLayerSub::ResolveLink(int32_t linkLayer, const LayerSubContext& context) {
  if (linkLayer < 0 || linkLayer > 127 || context.findLayerSub == nullptr) return {};
  const CAdvLayerSub* linked = context.findLayerSub(linkLayer);
  return linked != nullptr ? linked->LinkValues() : LayerSubLink{};
}

void CAdvLayerSub::Update(CAdvLayer&) {
  Update(g_layerSubContext);
}

void CAdvLayerSub::Draw(CAdvLayer&) {
  Draw(g_layerSubContext);
}

void CAdvLayerSub::Update(const LayerSubContext& context) {
  UpdatePaths();
  UpdateAnimation(context);
}

void CAdvLayerSub::Draw(const LayerSubContext& context) {
  const LayerSubLink link = ResolveLink(linkLayer, context);
  int32_t x = TruncateToInt(PathValue(LayerSubFamily::kMove, 0) + baseX, kDrawLimit) + link.x;
  int32_t y = TruncateToInt(PathValue(LayerSubFamily::kMove, 1) + baseY, kDrawLimit) + link.y;
  // Percentages are added, not multiplied: a base of 100, a path value of 20 and a link of 10 give
  // 130.
  const float scaleX = PathValue(LayerSubFamily::kScale, 0) + baseScaleX + link.scaleX;
  const float scaleY = PathValue(LayerSubFamily::kScale, 1) + baseScaleY + link.scaleY;
  const float angle = PathValue(LayerSubFamily::kAngle, 0) + baseAngle + link.angle;
  const int32_t alpha = GetAlpha();

  if (followMouse) {
    // Outside image 0 the images lean toward the pointer; over it they stay in place.
    const CSurface* image = images_[0];
    // The box is image 0 at its unscaled size. Without image 0 it is empty, so the pointer never
    // counts as inside and the images keep leaning.
    const int32_t width = image != nullptr ? image->width : 0;
    const int32_t height = image != nullptr ? image->height : 0;
    int32_t mouseX = 0;
    int32_t mouseY = 0;
    MousePosition(context, &mouseX, &mouseY);
    const bool inside = mouseX >= x && mouseX < x + width && mouseY >= y && mouseY < y + height;
    if (!inside) {
      // The angle runs from the box's centre to the pointer. With the pointer straight to the
      // right it is 0, so the default distance of 2 moves x by 2 and y by 0.
      const double theta = std::atan2(static_cast<double>(mouseY - (y + height / 2)),
                                      static_cast<double>(mouseX - (x + width / 2)));
      x += TruncateToInt(std::cos(theta) * followDistance, kDrawLimit);
      y += TruncateToInt(std::sin(theta) * followDistance, kDrawLimit);
    }
  }
  if (lastLoad) DrawImages(x, y, scaleX, scaleY, angle, alpha);
}

void CAdvLayerSub::DrawImages(int32_t x, int32_t y, float scaleX, float scaleY, float angle,
                              int32_t alpha) {
  const LayerSubAnimation& list = CurrentAnimation();
  if (list.state == 0) {
    // Slots are drawn in ascending order, so a higher slot lands on top of a lower one.
    for (CSurface* image : images_) {
      if (image != nullptr) image->Draw(x, y, blendKind, alpha, scaleX, scaleY, angle);
    }
    return;
  }
  if (list.state != 1 && list.state != 2) return;
  const int32_t count = std::clamp(list.frameCount, 0, kLayerSubFrames);
  for (int32_t i = 0; i < count; ++i) {
    const LayerSubFrame& frame = list.frames[static_cast<size_t>(i)];
    // Both ends are inclusive: with frames 0 to 10 and 10 to 20, time 10 draws both, the later one
    // on top.
    if (!(frame.start <= list.time && list.time <= frame.end)) continue;
    CSurface* image = Image(frame.image);
    if (image != nullptr) image->Draw(x, y, blendKind, alpha, scaleX, scaleY, angle);
  }
}
