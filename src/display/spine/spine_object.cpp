// Skeleton objects: loading through the engine's file access, update, animation and skin
// changes, and the batched triangle draw.
#include "display/spine/spine_object.h"

#include <algorithm>
#include <cmath>

#include "base/files/file_access.h"
#include "base/log.h"
#include "display/blend_mode.h"
#include "display/surface.h"

namespace {

constexpr size_t kVerticesPerBone = 800;
// Two floats to a vertex, so one attachment can have up to 2000 vertices.
constexpr size_t kWorldVertexFloats = 4000;
constexpr float kMixSeconds = 0.4f;

// CFile::Read answers true on failure, hence the test without a negation. On failure `data` keeps
// what it held.
bool ReadWholeFile(const std::string& path, std::string* data) {
  CFile file;
  if (file.Read(path) || !file.data) return false;
  data->assign(file.data, static_cast<size_t>(file.size));
  return true;
}

const SpineTextureHooks& PageHooks() {
  static const SpineTextureHooks hooks{
      [](const std::string& path, int* width, int* height) -> void* {
        // A surface that fails to load is still handed over, with size 0; Flush drops the
        // triangles of a surface that is not loaded. It travels as a plain pointer, so the second
        // hook is what deletes it.
        auto* surface = new CSurface();
        const bool loaded = surface->Load(false, false, false, path);
        if (!loaded) {
          LogError("%s: the atlas page could not be loaded; its regions stay empty", path.c_str());
        }
        *width = loaded ? surface->width : 0;
        *height = loaded ? surface->height : 0;
        return surface;
      },
      [](void* texture) { delete static_cast<CSurface*>(texture); }};
  return hooks;
}

// Every ".atlas" (any case) becomes ".json".
std::string JsonName(std::string name) {
  // Written as i + 6 because subtracting from the size of a name shorter than six characters would
  // wrap around.
  for (size_t i = 0; i + 6 <= name.size(); ++i) {
    std::string part = name.substr(i, 6);
    std::transform(part.begin(), part.end(), part.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (part == ".atlas") {
      name.replace(i, 6, ".json");
      // With the loop's own step this passes the five characters just written: the match at 1 in
      // "a.atlas" gives "a.json", and the search goes on at 6, its end.
      i += 4;
    }
  }
  return name;
}

// The result only tells batches apart in DrawSlot; Flush draws with the blend kind given to Draw.
int32_t SlotBlendKind(SpineBlend blend) {
  switch (blend) {
    case SpineBlend::kAdditive:
    case SpineBlend::kScreen:
      return 1;
    case SpineBlend::kMultiply:
      return 8;
    default:
      return 0;
  }
}

// Clamped before the cast, because a float outside the byte's range has no defined conversion. The
// fraction is cut off: 0.5 gives 127.
uint8_t ColourByte(float value) {
  return static_cast<uint8_t>(std::clamp(value, 0.0f, 1.0f) * 255.0f);
}

}  // namespace

CSpine::~CSpine() {
  Release();
}

void CSpine::Release() {
  // Users go before what they were built on: the state before its mix data, the skeleton before
  // the skeleton data, and the atlas, which the data was read with, last.
  state.reset();
  stateData.reset();
  skeleton.reset();
  bounds.reset();
  skeletonData.reset();
  atlas.reset();
  rootBone = -1;
  vertices_ = {};
  worldVertices_ = {};
}

bool CSpine::Load(const std::string& name, float scale) {
  Release();
  fileName_ = name;
  std::string text;
  std::string error;
  // An atlas that cannot be read or parsed leaves `atlas` null, and ReadSkeleton then fails at
  // once, so both cases end in the failure return below.
  if (ReadWholeFile(name, &text)) {
    std::string folder = name;
    const size_t slash = folder.find_last_of("\\/");
    // The folder keeps its last separator, so "a/b/c.atlas" gives "a/b/"; a bare file name gives
    // an empty folder.
    folder = slash == std::string::npos ? "" : folder.substr(0, slash + 1);
    atlas = SpineAtlas::Parse(text.data(), text.size(), folder, PageHooks(), &error);
    if (!atlas) LogError("%s: %s", name.c_str(), error.c_str());
  }
  if (!ReadSkeleton(JsonName(name), scale)) {
    LogError("%sの読み込みに失敗しました", name.c_str());
    return false;
  }
  stateData = std::make_unique<SpineAnimationStateData>(*skeletonData);
  vertices_.resize(skeletonData->bones.size() * kVerticesPerBone);
  worldVertices_.resize(kWorldVertexFloats);
  skeleton = std::make_unique<SpineSkeleton>(*skeletonData);
  state = std::make_unique<SpineAnimationState>(*stateData);
  skeleton->scaleX = 1;
  skeleton->scaleY = 1;
  skeleton->SetToSetupPose();
  skeleton->x = 0;
  skeleton->y = 0;
  skeleton->UpdateWorldTransform();
  if (const SpineSkin* normal = skeletonData->FindSkin("normal")) {
    skeleton->SetSkin(normal);
    // Resetting the slots looks their setup attachments up again, now in the new skin; otherwise a
    // slot could go on showing what it had before.
    skeleton->SetSlotsToSetupPose();
  }
  // A negative index makes Update leave the root bone alone, so the sprite's rotation and scales
  // then have no effect.
  rootBone = skeletonData->FindBone("root");
  return true;
}

bool CSpine::ReadSkeleton(const std::string& path, float scale) {
  if (!atlas) return false;
  bounds.reset();
  skeletonData.reset();
  std::string text;
  std::string error;
  if (!ReadWholeFile(path, &text)) {
    LogError("%s\n", ("Unable to read skeleton file: " + path).c_str());
    return false;
  }
  skeletonData = ReadSpineSkeletonJson(text.data(), text.size(), *atlas, scale, &error);
  if (!skeletonData) {
    LogError("%s\n", (path + ": " + error).c_str());
    return false;
  }
  bounds = std::make_unique<SpineSkeletonBounds>();
  return true;
}

// The order matters: the root is placed first, Apply then poses the bones, the world transforms
// are computed from that pose, and the bounds are taken from the finished transforms.
void CSpine::Update(float delta) {
  if (!skeleton || !state) return;
  skeleton->x = static_cast<float>(x);
  skeleton->y = static_cast<float>(y);
  if (rootBone >= 0) {
    // The sprite's rotation, turned to the editor's sense, and the scales' magnitudes live in
    // the root's setup pose; their signs mirror the whole skeleton.
    SpineBoneData& root = skeletonData->bones[rootBone];
    root.rotation = -rotation;
    skeleton->scaleX = scaleX < 0 ? -1.0f : 1.0f;
    root.scaleX = std::fabs(scaleX);
    skeleton->scaleY = scaleY < 0 ? -1.0f : 1.0f;
    root.scaleY = std::fabs(scaleY);
    // The live bone is set from the setup values on each update, because changing the setup data
    // alone does not move a bone that is already posed.
    SpineBone& bone = skeleton->bones[rootBone];
    bone.x = root.x;
    bone.y = root.y;
    bone.rotation = root.rotation;
    bone.scaleX = root.scaleX;
    bone.scaleY = root.scaleY;
    bone.shearX = root.shearX;
    bone.shearY = root.shearY;
  }
  skeleton->time += delta * timeScale;
  // With delta 1, step 0.01 and time scale 1 the animation advances 0.01 second; a time scale of 0
  // holds it still.
  state->Update(delta * step * timeScale);
  state->Apply(*skeleton);
  skeleton->UpdateWorldTransform();
  if (bounds) bounds->Update(*skeleton, true);
}

// Keeps the last three names asked for. After "walk", "idle" and "run" the current one is "run",
// the previous "idle" and the one before it "walk".
void CSpine::ShiftNames(const std::string& animation) {
  beforePreviousName = previousName;
  previousName = currentName;
  currentName = animation;
}

// Must follow ShiftNames, since it sets the 0.4 second fade into the new current name from each of
// the two names before it.
void CSpine::SetMixes() {
  if (!previousName.empty()) stateData->SetMix(previousName, currentName, kMixSeconds);
  if (!beforePreviousName.empty()) stateData->SetMix(beforePreviousName, currentName, kMixSeconds);
}

// Needs skeletonData; the callers make sure of it by checking `state`, which Load builds later.
const SpineAnimation* CSpine::FindAnimation(const std::string& animation) const {
  const SpineAnimation* found = skeletonData->FindAnimation(animation);
  if (!found) LogError("%s: the skeleton has no animation \"%s\"", fileName_.c_str(), animation.c_str());
  return found;
}

bool CSpine::HasAnimation(const std::string& animation) const {
  return skeletonData && skeletonData->FindAnimation(animation);
}

void CSpine::SetAnimation(const std::string& animation, int32_t track, bool loop) {
  // There is one current name for all tracks, so asking for the same animation on another track
  // does nothing either.
  if (!state || animation == currentName) return;
  const SpineAnimation* found = FindAnimation(animation);
  if (!found) return;
  ShiftNames(animation);
  if (!previousName.empty()) SetMixes();
  state->SetAnimation(track, found, loop);
}

// Unlike SetAnimation this accepts the current name again, so an animation can be queued behind
// itself. The names shift when it is queued, not when it starts to play.
void CSpine::QueueAnimation(const std::string& animation, bool once, int32_t track, float delay) {
  if (!state) return;
  const SpineAnimation* found = FindAnimation(animation);
  if (!found) return;
  ShiftNames(animation);
  if (!previousName.empty()) SetMixes();
  state->AddAnimation(track, found, !once, delay);
}

bool CSpine::SetSkin(const std::string& skin) {
  if (skin == skinName) return true;
  if (skeleton) {
    const SpineSkin* found = skeletonData->FindSkin(skin);
    if (!found) return false;
    skeleton->SetSkin(found);
    skeleton->SetSlotsToSetupPose();
  }
  skinName = skin;
  return true;
}

// The buffer is emptied even when the surface is not loaded, so the triangles of a missing page do
// not end up in the next batch.
void CSpine::Flush(int32_t blendKind, int32_t alpha) {
  if (used_ == 0) return;
  SetBlendMode(blendKind, alpha);
  const auto* surface = static_cast<const CSurface*>(batchTexture_);
  if (surface && surface->loaded) {
    DrawPrimitive2D(vertices_.data(), static_cast<int>(used_), kPrimTriangleList, surface->graph,
                    1);
  }
  used_ = 0;
}

// Triangles collect per atlas page and slot blend; a full buffer is drawn and started again, so
// a skeleton of any size is drawn whole.
void CSpine::Draw(float alpha, int32_t blendKind) {
  if (!skeleton || vertices_.empty()) return;
  const int32_t alpha255 = static_cast<int32_t>(std::clamp(alpha, 0.0f, 1.0f) * 255.0f);
  SetBlendMode(blendKind, alpha255);
  used_ = 0;
  batchTexture_ = nullptr;
  batchSlotBlend_ = 0;
  for (const int index : skeleton->drawOrder) {
    DrawSlot(skeleton->slots[index], blendKind, alpha255);
    // Tested after the slot is drawn, so the end slot itself is still clipped. It is tested here
    // because DrawSlot returns early for slots with nothing to draw, and such a slot must end the
    // clip too.
    if (clipper_.Active() && clipper_.EndSlot() == index) clipper_.End();
  }
  Flush(blendKind, alpha255);
  // A clip whose end slot did not come up in the draw order would otherwise carry over into the
  // next Draw.
  clipper_.End();
}

void CSpine::DrawSlot(const SpineSlot& slot, int32_t blendKind, int32_t alpha255) {
  static constexpr uint16_t kQuad[6] = {0, 1, 2, 2, 3, 0};
  const SpineAttachment* attachment = slot.attachment;
  if (!attachment || !skeleton->bones[slot.data->bone].active) return;
  // Meshes past the world-vertex buffer are not drawn, nor do such polygons clip.
  if (attachment->type != SpineAttachmentType::kRegion &&
      static_cast<size_t>(attachment->worldVerticesLength) > kWorldVertexFloats) {
    return;
  }
  const uint16_t* triangles = nullptr;
  size_t triangleCount = 0;
  const float* uvs = nullptr;
  // Writes the attachment's vertices into the fixed buffer, so the size check above has to come
  // first.
  skeleton->ComputeWorldVertices(slot, worldVertices_.data());
  switch (attachment->type) {
    case SpineAttachmentType::kRegion:
      triangles = kQuad;
      triangleCount = 6;
      uvs = attachment->uvs;
      break;
    case SpineAttachmentType::kMesh:
      triangles = attachment->triangles.data();
      triangleCount = attachment->triangles.size();
      uvs = attachment->meshUVs.data();
      break;
    case SpineAttachmentType::kClipping:
      clipper_.Start(worldVertices_.data(), attachment->worldVerticesLength, attachment->endSlot);
      return;
    default:
      return;
  }
  const int32_t slotBlend = SlotBlendKind(slot.data->blend);
  if (attachment->texture != batchTexture_ || slotBlend != batchSlotBlend_) {
    // The vertices collected so far belong to the old page, so they are drawn before batchTexture_
    // changes. For the first slot the buffer is empty and nothing happens.
    Flush(blendKind, alpha255);
    batchTexture_ = attachment->texture;
    batchSlotBlend_ = slotBlend;
  }
  const SpineColor& k = skeleton->color;
  const SpineColor& s = slot.color;
  const SpineColor& a = attachment->color;
  // Skeleton, slot and attachment tints multiply: alphas of 1, 0.5 and 0.5 give 0.25, stored as
  // 63.
  const uint8_t r = ColourByte(k.r * s.r * a.r), g = ColourByte(k.g * s.g * a.g);
  const uint8_t b = ColourByte(k.b * s.b * a.b), al = ColourByte(k.a * s.a * a.a);
  const float* positions = worldVertices_.data();
  if (clipper_.Active()) {
    clippedPositions_.clear();
    clippedUVs_.clear();
    clipper_.ClipTriangles(positions, uvs, triangles, triangleCount, clippedPositions_,
                           clippedUVs_);
    positions = clippedPositions_.data();
    uvs = clippedUVs_.data();
    // The clipped output is read as a plain run of corners, three to a triangle, so there is no
    // index list any more.
    triangles = nullptr;
    // Counts corners, not triangles: 12 floats are 6 corners, which make two triangles.
    triangleCount = clippedPositions_.size() / 2;
  }
  for (size_t i = 0; i + 3 <= triangleCount; i += 3) {
    // Flushed only between whole triangles. With one bone the buffer holds 800 vertices: 266
    // triangles fill 798, and the next would need 801, so it starts a new batch.
    if (used_ + 3 > vertices_.size()) Flush(blendKind, alpha255);
    for (size_t corner = i; corner < i + 3; ++corner) {
      const size_t v = triangles ? triangles[corner] : corner;
      vertices_[used_++] = {positions[v * 2], positions[v * 2 + 1], 0.0f, 1.0f, b, g, r, al,
                            uvs[v * 2],       uvs[v * 2 + 1]};
    }
  }
}
