// The host's side of the sub-image statements: loading a layer's sub-image block and the
// operations the script asks of it (images, base position, links, paths and animation lists).
#include <cstdint>
#include <string>

#include "adv/adv_script.h"
#include "adv/layers/adv_layer.h"
#include "adv/layers/layer_sub.h"
#include "base/float_to_int.h"
#include "base/task.h"
#include "display/transition/transition.h"

namespace {

bool IsLegacyLayerSlot(int32_t n) {
  return n >= 0 && n < static_cast<int32_t>(kLayerSlots);
}

// The current picture, captured now, fades away over what follows within a second.
void StartOverlap() {
  if (g_taskHeap) new CTransition(60, 255, false, "");
}

// Family 1 is scale; every other number, not just 0, falls to move.
LayerSubFamily PathFamily(int32_t family) {
  return family == 1 ? LayerSubFamily::kScale : LayerSubFamily::kMove;
}

// Works in two stages. Push and add go to the block itself and return, so they do not depend on
// the path lookup. The other operations change a path that must already be found, and are dropped
// when it is not.
void RunPathCall(CAdvLayerSub& block, const CScriptHost::LayerSubCall& call) {
  using Op = CScriptHost::LayerSubOp;
  const LayerSubFamily family = PathFamily(call.family);
  switch (call.op) {
    case Op::kPathPush:
      block.PushPath(family, call.k, call.value);
      return;
    case Op::kPathAdd:
      block.AddPathPoint(family, call.k, call.time, call.x, call.y);
      return;
    default:
      break;
  }
  LayerSubPath* path = block.Path(family, call.k);
  if (!path) return;
  switch (call.op) {
    case Op::kPathMode:
      path->mode = call.value;
      break;
    case Op::kPathKind:
      path->kind = call.value;
      break;
    case Op::kPathStop:
      // Stop clears the mode as well as the points, while kPathEmpty below leaves the mode as it
      // is.
      path->mode = 0;
      path->pointCount = 0;
      break;
    case Op::kPathEmpty:
      path->pointCount = 0;
      break;
    default:
      break;
  }
}

// Follows the same two stages as RunPathCall: push and add go to the block, and the rest need an
// animation list that Animation can find.
void RunAnimationCall(CAdvLayerSub& block, const CScriptHost::LayerSubCall& call) {
  using Op = CScriptHost::LayerSubOp;
  switch (call.op) {
    case Op::kAnimationPush:
      block.PushAnimation(call.k, call.value);
      return;
    case Op::kAnimationAdd:
      block.AddAnimationFrame(call.time, call.k, call.value);
      return;
    default:
      break;
  }
  LayerSubAnimation* list = block.Animation(call.k);
  if (!list) return;
  switch (call.op) {
    case Op::kAnimationState:
      list->state = call.value;
      break;
    case Op::kAnimationEmpty:
      list->frameCount = 0;
      break;
    case Op::kAnimationVoiceSync:
      // Any nonzero value is stored as 1.
      list->voiceSync = call.value != 0 ? 1 : 0;
      break;
    default:
      break;
  }
}

}  // namespace

// A layer already in the slot stays and only its sub-image block is reset from the file; an empty
// slot gets a new layer made at 0, 0. Slots out of range are ignored.
void CAdvScript::LoadLayerSubBlock(int32_t n, const std::string& file, bool overlap) {
  if (!IsLegacyLayerSlot(n)) return;
  // The capture has to come before the block changes, or the old picture would not be there to
  // fade away.
  if (overlap) StartOverlap();
  if (CAdvLayer* layer = GetLayer(n)) {
    layer->ResetLayerSub(file);
  } else {
    ReleaseLayer(n);
    CreateLayerFromSubImage(n, 0, 0, file);
  }
  // The layer is looked up again because the branch above may have just created it, or may have
  // left the slot empty.
  if (CAdvLayer* layer = GetLayer(n)) layer->SetAlpha(1.0f);
}

// Calls are dropped unless the slot has a layer with a sub-image block, so LoadLayerSubBlock has
// to come first for an empty slot. The meaning of k, value, x and y depends on the operation.
void CAdvScript::RunLayerSubCall(int32_t n, const LayerSubCall& call) {
  if (!IsLegacyLayerSlot(n)) return;
  CAdvLayer* layer = GetLayer(n);
  CAdvLayerSub* block = layer ? layer->GetLayerSub() : nullptr;
  if (!block) return;
  using Op = LayerSubOp;
  switch (call.op) {
    case Op::kLoadImage:
      block->LoadImage(call.k, call.file);
      break;
    case Op::kPaste:
      block->PasteImage(TruncateToInt(call.x), TruncateToInt(call.y), call.value, call.file);
      break;
    case Op::kFadeOut:
      // The overlap starts while image 0 is still in place, so the captured picture contains it.
      // Only that image is released; the block and its other images stay.
      StartOverlap();
      block->ReleaseImage(0);
      break;
    case Op::kBasePosition:
      block->SetBasePosition(call.x, call.y);
      break;
    case Op::kLink:
      block->linkLayer = call.value;
      break;
    case Op::kFollowMouse:
      block->followMouse = call.value != 0;
      break;
    case Op::kPathSpeed:
      // The speed travels in the call's x field, not in value.
      block->pathSpeed = call.x;
      break;
    case Op::kPathMode:
    case Op::kPathPush:
    case Op::kPathAdd:
    case Op::kPathKind:
    case Op::kPathStop:
    case Op::kPathEmpty:
      RunPathCall(*block, call);
      break;
    case Op::kAnimationState:
    case Op::kAnimationPush:
    case Op::kAnimationAdd:
    case Op::kAnimationEmpty:
    case Op::kAnimationVoiceSync:
      RunAnimationCall(*block, call);
      break;
  }
}
