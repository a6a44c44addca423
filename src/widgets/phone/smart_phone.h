// The smartphone: the phone picture of the module design settings slid in from the right, with
// the chat screen drawn into its chat area. There is one at most, kept by the main object; the
// chat history belongs to the backlog, so it outlives the phone.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "base/task.h"
#include "display/surface.h"
#include "io/sound.h"

class SmartPhoneChatView;

class CSmartPhone : public Task {
 public:
  static constexpr int32_t kKind = 64;
  static constexpr float kPriority = 4112.0f;
  static constexpr int32_t kSlideFrames = 30;
  // Off to the right by this much when it starts to come in, and when it has left.
  static constexpr int32_t kSlideDistance = 256;
  enum State : int32_t { kOpening = 0, kOpen = 1, kClosing = 2 };

  // Plays the open sound; the phone comes in over 30 frames.
  CSmartPhone();
  // Forgets itself in the main object's slot when it is still kept there.
  ~CSmartPhone() override;
  CSmartPhone(const CSmartPhone&) = delete;
  CSmartPhone& operator=(const CSmartPhone&) = delete;

  void Update() override;
  void Draw() override;
  // Starts the 30-frame slide out with the close sound; the phone then deletes itself.
  void Close();
  // The point lies strictly inside the phone picture where it is drawn now.
  bool Contains(int32_t px, int32_t py) const;

  SmartPhoneChatView* View() const { return view.get(); }

  CSurface image;
  int32_t x = 0;
  int32_t y = 0;
  // The chat area: its offset from the phone's place and its size.
  int32_t areaX = 0;
  int32_t areaY = 0;
  int32_t areaWidth = 0;
  int32_t areaHeight = 0;
  int32_t slideX = kSlideDistance;
  int32_t slideY = 0;
  int32_t counter = 0;
  int32_t state = kOpening;
  float alpha = 0.0f;
  CSE openSound;
  CSE closeSound;
  CSurface chatArea;
  std::unique_ptr<SmartPhoneChatView> view;

 private:
  // The chat's scroll answers the pointer only over the chat area (or while it still moves).
  void FollowPointer();
};

// The main object's smartphone, made when there is none (null without a main object or a task
// heap).
CSmartPhone* OpenSmartPhone();
// A message line, or a stamp picture, appended to the chat; the smartphone is made when needed.
void SmartPhonePostMessage(const std::string& name, const std::string& text);
void SmartPhonePostStamp(const std::string& name, const std::string& image);
// The smartphone, made when needed, over an emptied history.
void SmartPhoneOpenCleared();
