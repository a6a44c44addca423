// Arbitrary bytes as skeleton JSON against a small atlas; an accepted skeleton is played: every
// animation set and mixed on two tracks, every skin worn (constraints running in its update
// order), every slot's world vertices computed at a few times, and the bounds tested.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "kit/spine.h"

namespace {

// Reads the input as a skeleton against a fixed two-region atlas and sends each state it is put in
// through Pose, which walks the slots in draw order and checks the geometry. One skeleton and one
// vertex buffer serve the whole input, so the animations play on what the skins left.
const char kAtlas[] = "s.png\nsize:8,4\nred\nbounds:0,0,4,4\nblue\nbounds:4,0,4,4\nrotate:90\n";

void Pose(SpineSkeleton& skeleton, std::vector<float>& world) {
  skeleton.UpdateWorldTransform();
  SpineSkeletonBounds bounds;
  bounds.Update(skeleton, true);
  bounds.ContainsPoint(1, 1);
  bounds.IntersectsSegment(-5, 0, 5, 1);
  // Made anew for each pose, so a clipping area still open after the last slot does not reach the
  // next pose.
  SpineClipper clipper;
  std::vector<float> positions, uvs;
  for (const int index : skeleton.drawOrder) {
    if (index < 0 || static_cast<size_t>(index) >= skeleton.slots.size()) std::abort();
    const SpineSlot& slot = skeleton.slots[index];
    if (!slot.attachment) continue;
    // A region is four corners of x and y, hence 8 floats; other types give their own length.
    const size_t need = slot.attachment->type == SpineAttachmentType::kRegion
                            ? 8
                            : static_cast<size_t>(slot.attachment->worldVerticesLength);
    // The extra float keeps the buffer non-empty when the length is 0.
    world.assign(need + 1, 0.0f);
    skeleton.ComputeWorldVertices(slot, world.data());
    for (const uint16_t v : slot.attachment->triangles) {
      // Vertex v has its x at 2v and its y at 2v + 1: with a length of 8, index 3 reaches 7 and
      // passes, index 4 reaches 9 and aborts.
      if (static_cast<int>(v) * 2 + 1 >= slot.attachment->worldVerticesLength) std::abort();
    }
    if (slot.attachment->type == SpineAttachmentType::kClipping) {
      clipper.Start(world.data(), slot.attachment->worldVerticesLength, slot.attachment->endSlot);
    } else if (clipper.Active() && slot.attachment->type == SpineAttachmentType::kMesh) {
      positions.clear();
      uvs.clear();
      clipper.ClipTriangles(world.data(), slot.attachment->meshUVs.data(),
                            slot.attachment->triangles.data(), slot.attachment->triangles.size(),
                            positions, uvs);
      // A clipped triangle is three x, y pairs, so 6 floats, with a texture coordinate for each
      // position.
      if (positions.size() != uvs.size() || positions.size() % 6 != 0) std::abort();
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string error;
  const auto atlas = SpineAtlas::Parse(kAtlas, sizeof(kAtlas) - 1, "", {}, &error);
  if (!atlas) std::abort();
  const auto skeletonData =
      ReadSpineSkeletonJson(reinterpret_cast<const char*>(data), size, *atlas, 1.0f, &error);
  if (!skeletonData) {
    if (error.empty()) std::abort();
    return 0;
  }
  if (skeletonData->bones.empty()) std::abort();
  SpineSkeleton skeleton(*skeletonData);
  SpineAnimationStateData stateData(*skeletonData);
  stateData.defaultMix = 0.1f;
  SpineAnimationState state(stateData);
  std::vector<float> world;
  for (const auto& skin : skeletonData->skins) {
    skeleton.SetSkin(skin.get());
    skeleton.SetSlotsToSetupPose();
    Pose(skeleton, world);
  }
  int track = 0;
  for (const auto& animation : skeletonData->animations) {
    state.SetAnimation(track, animation.get(), true);
    state.AddAnimation(track, animation.get(), false, 0);
    // Tracks alternate 0, 1, 0, so the third animation replaces the first on track 0 and mixes
    // from it.
    track ^= 1;
    // Against the 0.1 mix these steps stand at its start, halfway, and past its end.
    for (const float delta : {0.0f, 0.05f, 0.5f}) {
      state.Update(delta);
      state.Apply(skeleton);
      Pose(skeleton, world);
    }
  }
  return 0;
}
