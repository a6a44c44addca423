// Screen transitions: a picture of the screen taken now that, as a task drawn above the new
// content, fades out or is wiped away through a grey rule picture over a number of frames.
// CSuperTransition captures the whole screen and lies above everything; CTransition redraws
// the script's picture layers and screen filters and lies just under the message window.
#pragma once

#include <cstdint>
#include <string>

#include "base/task.h"
#include "display/surface.h"

// Both kinds share one task kind, so a new transition can remove running ones.
inline constexpr int32_t kTransitionKind = 43;
inline constexpr float kSuperTransitionPriority = 11000.0f;
inline constexpr float kTransitionPriority = 3185.0f;

// What both kinds hold and how they step: the picture is whole at frame 0 and gone at frame
// `duration`, when the task deletes itself (or, with keep, stays doing nothing).
class CTransitionTask : public Task {
 public:
  void Update() override;
  // Takes the picture again as the constructor did.
  virtual void Recapture() = 0;

  // The rule border of the current frame: from borderStart to borderEnd over the duration.
  int32_t Border() const;

  int32_t frame = 0;
  int32_t ruleGraph = -1;  // valid when hasRule is set
  int32_t duration = 1;
  int32_t borderRange = 255;
  bool keep = false;
  bool hasRule = false;
  bool active = true;
  int32_t borderStart = 0;
  int32_t borderEnd = 255;
  CSurface picture;

 protected:
  // A duration under 1 frame is taken as 1, so the fade never divides by 0 and always ends. A
  // rule picture that cannot be loaded is logged and the transition fades instead.
  CTransitionTask(float taskPriority, int32_t frames, int32_t range, bool keepAtEnd,
                  const std::string& ruleName);
  ~CTransitionTask() override;
  // Draws the picture through the rule at this frame's border; false without a rule.
  bool DrawRuleWipe();
};

class CSuperTransition : public CTransitionTask {
 public:
  CSuperTransition(int32_t frames, int32_t range, bool keepAtEnd, const std::string& ruleName);
  int32_t GetSize() override { return sizeof(*this); }
  void Draw() override;
  // Captures the current draw screen as it is.
  void Recapture() override;
};

class CTransition : public CTransitionTask {
 public:
  CTransition(int32_t frames, int32_t range, bool keepAtEnd, const std::string& ruleName);
  int32_t GetSize() override { return sizeof(*this); }
  void Draw() override;
  // Fills the screen with the background colour, draws the picture layers and screen filters
  // onto it and captures the result.
  void Recapture() override;
};
