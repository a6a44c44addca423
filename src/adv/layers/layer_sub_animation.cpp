// The sub-image block's frame animation lists: their frames, queue and per-frame step.
#include <algorithm>
#include <cstddef>

#include "adv/layers/layer_sub.h"
#include "base/log.h"

namespace {

bool ValidListNumber(int32_t k) {
  if (k >= 0 && k < kLayerSubAnimations) return true;
  LogError("サブ画像のアニメーション番号が範囲外です [%d]", k);
  return false;
}

}  // namespace

LayerSubAnimation* CAdvLayerSub::Animation(int32_t k) {
  if (k < 0 || k >= kLayerSubAnimations) return nullptr;
  return &animations[static_cast<size_t>(k)];
}

// Queue elements come only from checked list numbers, but anything outside the table counts as
// list 0.
size_t CAdvLayerSub::CurrentAnimationIndex() const {
  const int32_t front = animationQueue[0];
  return front >= 0 && front < kLayerSubAnimations ? static_cast<size_t>(front) : 0;
}

const LayerSubAnimation& CAdvLayerSub::CurrentAnimation() const {
  return animations[CurrentAnimationIndex()];
}

void CAdvLayerSub::AddAnimationFrame(float duration, int32_t k, int32_t image) {
  if (!ValidListNumber(k)) return;
  LayerSubAnimation& list = animations[static_cast<size_t>(k)];
  const int32_t count = std::clamp(list.frameCount, 0, kLayerSubFrames);
  if (count >= kLayerSubFrames) {
    LogError("アニメーションの数が多すぎます");
    return;
  }
  float start = 0.0f;
  for (int32_t i = 0; i < count; ++i) start += list.frames[static_cast<size_t>(i)].duration;
  list.frames[static_cast<size_t>(count)] = {start, start + duration, duration, image};
  list.time = 0.0f;
  list.frameCount = count + 1;
  list.state = 2;
}

void CAdvLayerSub::PushAnimation(int32_t k, int32_t state) {
  if (!ValidListNumber(k)) return;
  std::copy_backward(animationQueue.begin(), animationQueue.end() - 1, animationQueue.end());
  animationQueue[0] = k;
  LayerSubAnimation& list = animations[static_cast<size_t>(k)];
  list.state = state;
  list.time = 0.0f;
}

void CAdvLayerSub::UpdateAnimation(const LayerSubContext& context) {
  if (!lastLoad) return;
  LayerSubAnimation& list = animations[CurrentAnimationIndex()];
  if (list.state != 1 && list.state != 2) return;
  // A list emptied while it plays (its frames cleared, its state kept) has no end to run to.
  const int32_t count = std::clamp(list.frameCount, 0, kLayerSubFrames);
  if (count == 0) return;
  const bool speaking = context.voiceSpeaking != nullptr && context.voiceSpeaking();
  if (list.voiceSync == 0 || speaking) list.time += 1.0f;
  const float end = list.frames[static_cast<size_t>(count - 1)].end;
  if (!(list.time > end)) return;
  if (list.state == 2) {
    list.time = 0.0f;
    return;
  }
  if (animationQueue[1] == 0) {
    // Nothing queued behind it: the list stays in front, holding its last frame.
    list.time = end;
    return;
  }
  list.time = 0.0f;
  std::copy(animationQueue.begin() + 1, animationQueue.end(), animationQueue.begin());
  animationQueue.back() = 0;
}
