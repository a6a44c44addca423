// Posed skeletons: setup pose, skins, bone world transforms and attachment world vertices.
#include <cmath>

#include "kit/spine.h"

namespace {

constexpr float kRadians = static_cast<float>(M_PI / 180.0);

}  // namespace

SpineSkeleton::SpineSkeleton(const SpineSkeletonData& skeletonData) : data(skeletonData) {
  bones.resize(data.bones.size());
  for (size_t i = 0; i < bones.size(); ++i) {
    bones[i].data = &data.bones[i];
    bones[i].parent = data.bones[i].parent;
  }
  slots.resize(data.slots.size());
  for (size_t i = 0; i < slots.size(); ++i) slots[i].data = &data.slots[i];
  SetToSetupPose();
}

void SpineSkeleton::SetToSetupPose() {
  SetBonesToSetupPose();
  SetSlotsToSetupPose();
}

void SpineSkeleton::SetBonesToSetupPose() {
  for (SpineBone& bone : bones) {
    const SpineBoneData& d = *bone.data;
    bone.x = d.x;
    bone.y = d.y;
    bone.rotation = d.rotation;
    bone.scaleX = d.scaleX;
    bone.scaleY = d.scaleY;
    bone.shearX = d.shearX;
    bone.shearY = d.shearY;
  }
}

void SpineSkeleton::SetSlotsToSetupPose() {
  drawOrder.resize(slots.size());
  for (size_t i = 0; i < slots.size(); ++i) {
    SpineSlot& slot = slots[i];
    drawOrder[i] = static_cast<int>(i);
    slot.color = slot.data->color;
    slot.attachment = slot.data->attachmentName.empty()
                          ? nullptr
                          : GetAttachment(static_cast<int>(i), slot.data->attachmentName);
    slot.deform.clear();
  }
}

void SpineSkeleton::SetSkin(const SpineSkin* newSkin) {
  skin = newSkin;
}

const SpineAttachment* SpineSkeleton::GetAttachment(int slot, const std::string& name) const {
  if (skin) {
    if (const SpineAttachment* found = skin->Find(slot, name)) return found;
  }
  return data.defaultSkin ? data.defaultSkin->Find(slot, name) : nullptr;
}

// The skeleton's scale (a negative one mirrors) applies to the root; world y grows downward, so
// the picture stands as the editor shows it.
void SpineSkeleton::UpdateWorldTransform() {
  const float sx = scaleX, sy = -scaleY;
  for (SpineBone& bone : bones) {
    const float rotationX = (bone.rotation + bone.shearX) * kRadians;
    const float rotationY = (bone.rotation + 90.0f + bone.shearY) * kRadians;
    const float la = std::cos(rotationX) * bone.scaleX, lb = std::cos(rotationY) * bone.scaleY;
    const float lc = std::sin(rotationX) * bone.scaleX, ld = std::sin(rotationY) * bone.scaleY;
    if (bone.parent < 0) {
      bone.a = la * sx;
      bone.b = lb * sx;
      bone.c = lc * sy;
      bone.d = ld * sy;
      bone.worldX = bone.x * sx + x;
      bone.worldY = bone.y * sy + y;
      continue;
    }
    const SpineBone& p = bones[bone.parent];
    bone.worldX = p.a * bone.x + p.b * bone.y + p.worldX;
    bone.worldY = p.c * bone.x + p.d * bone.y + p.worldY;
    switch (bone.data->transformMode) {
      case SpineTransformMode::kOnlyTranslation:
        bone.a = la * sx;
        bone.b = lb * sx;
        bone.c = lc * sy;
        bone.d = ld * sy;
        break;
      case SpineTransformMode::kNoRotation:
      case SpineTransformMode::kNoScale: {
        // The parent's rotation is taken out (and its scale, for noScale): the bone turns by its
        // own rotation only, in the skeleton's frame.
        float pa = p.a, pc = p.c;
        const float det = p.a * p.d - p.b * p.c;
        float s = pa * pa + pc * pc;
        const float parentRotation = s > 1e-4f ? std::atan2(pc / sy, pa / sx) / kRadians : 0.0f;
        s = s > 1e-4f ? std::fabs(det) / s : 0.0f;
        if (bone.data->transformMode == SpineTransformMode::kNoScale) {
          pa = sx;
          pc = 0;
          s = 1;
        }
        const float rx =
            (bone.rotation + bone.shearX -
             (bone.data->transformMode == SpineTransformMode::kNoScale ? 0 : parentRotation)) *
            kRadians;
        const float ry = rx + (90.0f + bone.shearY - bone.shearX) * kRadians;
        const float na = std::cos(rx) * bone.scaleX, nb = std::cos(ry) * bone.scaleY;
        const float nc = std::sin(rx) * bone.scaleX, nd = std::sin(ry) * bone.scaleY;
        if (bone.data->transformMode == SpineTransformMode::kNoScale) {
          bone.a = na * sx;
          bone.b = nb * sx;
          bone.c = nc * sy;
          bone.d = nd * sy;
        } else {
          const float pb = -pc * s, pd = pa * s;
          bone.a = pa * na + pb * nc;
          bone.b = pa * nb + pb * nd;
          bone.c = pc * na + pd * nc;
          bone.d = pc * nb + pd * nd;
        }
        break;
      }
      default:
        bone.a = p.a * la + p.b * lc;
        bone.b = p.a * lb + p.b * ld;
        bone.c = p.c * la + p.d * lc;
        bone.d = p.c * lb + p.d * ld;
        break;
    }
  }
}

void SpineSkeleton::ComputeWorldVertices(const SpineSlot& slot, float* out) const {
  const SpineAttachment* attachment = slot.attachment;
  if (!attachment) return;
  const SpineBone& bone = bones[slot.data->bone];
  if (attachment->type == SpineAttachmentType::kRegion) {
    for (int i = 0; i < 8; i += 2) {
      const float ox = attachment->offset[i], oy = attachment->offset[i + 1];
      out[i] = ox * bone.a + oy * bone.b + bone.worldX;
      out[i + 1] = ox * bone.c + oy * bone.d + bone.worldY;
    }
    return;
  }
  const std::vector<float>& v = attachment->vertices;
  const size_t deformLength = attachment->bones.empty() ? v.size() : v.size() / 3 * 2;
  const bool deformed = slot.deform.size() == deformLength;
  if (attachment->bones.empty()) {
    for (int i = 0; i + 1 < attachment->worldVerticesLength; i += 2) {
      float vx = v[i], vy = v[i + 1];
      if (deformed) {
        vx += slot.deform[i];
        vy += slot.deform[i + 1];
      }
      out[i] = vx * bone.a + vy * bone.b + bone.worldX;
      out[i + 1] = vx * bone.c + vy * bone.d + bone.worldY;
    }
    return;
  }
  size_t at = 0, value = 0, offset = 0;
  for (int i = 0; i + 1 < attachment->worldVerticesLength; i += 2) {
    float wx = 0, wy = 0;
    const int count = attachment->bones[at++];
    for (int k = 0; k < count; ++k, ++at, value += 3, offset += 2) {
      const SpineBone& b = bones[attachment->bones[at]];
      float vx = v[value], vy = v[value + 1];
      const float weight = v[value + 2];
      if (deformed) {
        vx += slot.deform[offset];
        vy += slot.deform[offset + 1];
      }
      wx += (vx * b.a + vy * b.b + b.worldX) * weight;
      wy += (vx * b.c + vy * b.d + b.worldY) * weight;
    }
    out[i] = wx;
    out[i + 1] = wy;
  }
}
