// Drawing one frame of a profile sprite's motion: every image part from its source image with its
// transform, flips, corner offsets and blend; hit-area parts become the sprite's hit rectangles.
#include <algorithm>
#include <utility>

#include "base/float_to_int.h"
#include "display/blend_mode.h"
#include "display/sprite.h"
#include "kit/draw.h"

namespace {

// The blend a part is drawn with: the caller's add and subtract hold, kind 0 takes the part's own
// (multiply, add, subtract or normal), every other kind draws normally.
int32_t PartBlend(int32_t blendKind, uint8_t partBlend) {
  switch (blendKind) {
    case 0:
      switch (partBlend) {
        case 1:
          return 8;
        case 2:
          return 1;
        case 3:
          return 2;
        default:
          return 0;
      }
    case 1:
    case 2:
      return blendKind;
    default:
      return 0;
  }
}

void DrawImagePart(CSurface& source, const MotionPart& part, MotionPartPlacement p,
                   int32_t blendKind) {
  const int32_t blend = PartBlend(blendKind, part.blend);
  if (p.flipH || p.scaleX < 0.0f) std::swap(p.left, p.right);
  if (p.flipV || p.scaleY < 0.0f) std::swap(p.top, p.bottom);
  const SurfaceRect src{p.srcLeft, p.srcTop, p.srcRight, p.srcBottom};
  const int32_t* c = p.corners;
  if (std::any_of(c, c + 8, [](int32_t v) { return v != 0; })) {
    if (!source.loaded || source.graph == -1) return;
    SetBlendMode(blend, TruncateToInt(p.alpha * 255.0f));
    const int32_t ox = DrawOffsetX();
    const int32_t oy = DrawOffsetY();
    DrawRectModiGraph(p.left + c[0] + ox, p.top + c[1] + oy, p.right + c[2] + ox, p.top + c[3] + oy,
                      p.right + c[4] + ox, p.bottom + c[5] + oy, p.left + c[6] + ox,
                      p.bottom + c[7] + oy, src.x1, src.y1, src.x2 - src.x1, src.y2 - src.y1,
                      source.graph, 1);
  } else if (p.angle != 0.0f) {
    const float px = p.scaleX < 0.0f ? -p.scaleX : p.scaleX;
    const float py = p.scaleY < 0.0f ? -p.scaleY : p.scaleY;
    source.DrawRectRotated(p.left + TruncateToInt(static_cast<float>(p.originX) * px, kDrawLimit),
                           p.top + TruncateToInt(static_cast<float>(p.originY) * py, kDrawLimit),
                           src, -p.angle, p.originX, p.originY, p.scaleX, p.scaleY, p.alpha, blend);
  } else {
    // A swapped rectangle draws the part mirrored.
    source.DrawRect({p.left, p.top, p.right, p.bottom}, &src, p.alpha, blend);
  }
}

}  // namespace

void CSprite::DrawMotionFrame(CSpriteMotion& motion, int32_t blendKind, int32_t x, int32_t y,
                              float alpha, float scaleX, float scaleY, float angle,
                              bool computeOnly) {
  hitRectCount = 0;
  if (computeOnly) {
    hitRectCount = UpdateMotionFrame(motion, SourceBits(), hitRects);
    return;
  }
  MotionFrameTransform transform;
  transform.x = x;
  transform.y = y;
  transform.alpha = alpha;
  transform.scaleX = scaleX;
  transform.scaleY = scaleY;
  transform.angle = angle;
  WalkMotionFrame(motion, SourceBits(), transform, [this, blendKind](const MotionFrameVisit& at) {
    const MotionPart& part = *at.part;
    if (part.kind == kPartHitArea) {
      RecordHitRect(at, hitRects, hitRectCount);
      return;
    }
    if (part.kind != kPartImage) return;
    MotionPartPlacement placed;
    if (!PlaceMotionPart(part, *at.state, at.divisor, at.rootX, at.rootY, at.transform, placed)) {
      return;
    }
    DrawImagePart(*sources[part.sourceIndex], part, placed, blendKind);
  });
}
