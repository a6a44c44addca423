/*
 * Holds a picture of the old screen and takes it away frame by frame over the new content. The
 * shared constructor settles the timing and the rule picture, then each derived constructor calls
 * its own Recapture to fill `picture`. Update moves `frame` on, and Draw turns that count into a
 * rule border or an opacity. When DrawRuleWipe returns false for want of a rule, the same Draw
 * goes on to fade.
 */
#include "display/transition/transition.h"

#include <algorithm>

#include "base/files/folders.h"
#include "base/files/resource_lookup.h"
#include "base/float_to_int.h"
#include "base/log.h"
#include "display/blend_mode.h"
#include "display/screen_host.h"
#include "kit/draw.h"
#include "kit/graph.h"
#include "kit/mask.h"

namespace {

// The task kinds CTransition redraws before it captures: the script's picture layers, then the
// screen filters.
constexpr int32_t kRedrawnKinds[] = {53, 58};

}  // namespace

CTransitionTask::CTransitionTask(float taskPriority, int32_t frames, int32_t range, bool keepAtEnd,
                                 const std::string& ruleName) {
  SetPriority(taskPriority);
  kind = kTransitionKind;
  duration = std::max(frames, 1);
  borderRange = range;
  keep = keepAtEnd;
  if (!ruleName.empty()) {
    const std::string path = GetImageCache(WithDataFolder(ruleName));
    ruleGraph = path.empty() ? -1 : LoadBlendGraph(path.c_str());
    if (ruleGraph == -1) {
      LogError("Transition rule picture could not be loaded, fading instead [%s]",
               ruleName.c_str());
    }
    hasRule = ruleGraph != -1;
  }
}

CTransitionTask::~CTransitionTask() {
  if (hasRule) DeleteGraph(ruleGraph);
}

void CTransitionTask::Update() {
  if (!active) return;
  ++frame;
  if (frame >= duration) {
    active = false;
    // Nothing may touch a member after this. With keep, the cleared `active` stops both Update and
    // Draw.
    if (!keep) delete this;
  }
}

// The fraction is cut off: from 0 to 255 over 60 frames, frame 30 gives 127.5 and so 127.
int32_t CTransitionTask::Border() const {
  const float border = static_cast<float>(borderEnd - borderStart) * static_cast<float>(frame) /
                           static_cast<float>(duration) +
                       static_cast<float>(borderStart);
  return TruncateToInt(border);
}

bool CTransitionTask::DrawRuleWipe() {
  SetBlendMode(0, 255);
  if (!hasRule) return false;
  DrawBlendGraph(DrawOffsetX(), DrawOffsetY(), picture.graph, 0, ruleGraph, Border(), borderRange);
  return true;
}

CSuperTransition::CSuperTransition(int32_t frames, int32_t range, bool keepAtEnd,
                                   const std::string& ruleName)
    : CTransitionTask(kSuperTransitionPriority, frames, range, keepAtEnd, ruleName) {
  Recapture();
}

void CSuperTransition::Recapture() {
  picture.CaptureScreen();
}

void CSuperTransition::Draw() {
  if (!active || DrawRuleWipe() || !picture.loaded) return;
  const float shown = 1.0f - static_cast<float>(frame) / static_cast<float>(duration);
  SetBlendMode(0, TruncateToInt(shown * 255.0f));
  DrawGraph(DrawOffsetX(), DrawOffsetY(), picture.graph, 1);
}

CTransition::CTransition(int32_t frames, int32_t range, bool keepAtEnd, const std::string& ruleName)
    : CTransitionTask(kTransitionPriority, frames, range, keepAtEnd, ruleName) {
  Recapture();
}

void CTransition::Recapture() {
  SetBlendMode(0, 255);
  int32_t w = 0, h = 0;
  LogicalScreenSize(&w, &h);
  const int32_t ox = DrawOffsetX();
  const int32_t oy = DrawOffsetY();
  DrawBox(ox, oy, ox + w, oy + h, ScreenBackgroundColour(), 1);
  for (int32_t layerKind : kRedrawnKinds) {
    // Set again for each kind, in the library and the two globals alike, so that blending left by
    // the first kind's tasks does not carry over to the next.
    SetDrawBlendMode(kBlendPremulAlpha, 255);
    g_blendKind = 0;
    g_blendAlpha = 255;
    DrawTasksOfKind(layerKind);
  }
  picture.CaptureScreen();
}

void CTransition::Draw() {
  if (!active || DrawRuleWipe()) return;
  // The fade runs on Border, so borderStart and borderEnd shape it too, unlike CSuperTransition,
  // which fades by frame over duration alone.
  picture.Draw(0, 0, 0, 255 - Border(), 100.0f, 100.0f, 0.0);
}
