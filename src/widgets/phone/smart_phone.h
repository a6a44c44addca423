// The least the story needs of the smartphone until the real one exists: a widget with its
// place on the screen and its open flag that draws nothing and goes once it is closed, and the
// posts that put lines and stamps into its chat. The chat history is the backlog's, so it
// outlives the widget.
#pragma once

#include <cstdint>
#include <string>

#include "base/task.h"

class CSmartPhone : public Task {
 public:
  CSmartPhone() = default;
  CSmartPhone(const CSmartPhone&) = delete;
  CSmartPhone& operator=(const CSmartPhone&) = delete;

  // Once closed it deletes itself in its next update.
  void Update() override;
  void Draw() override {}
  void Close();
  // The point lies strictly inside the rectangle.
  bool Contains(int32_t px, int32_t py) const;

  int32_t x = 0;
  int32_t y = 0;
  int32_t offsetX = 0;
  int32_t offsetY = 0;
  int32_t width = 0;
  int32_t height = 0;
  uint8_t open = 1;
  bool closing = false;
};

// The main object's smartphone, made when there is none (null without a main object or a task
// heap).
CSmartPhone* OpenSmartPhone();
// A message line, or a stamp picture, appended to the chat; the smartphone is made when needed.
void SmartPhonePostMessage(const std::string& name, const std::string& text);
void SmartPhonePostStamp(const std::string& name, const std::string& image);
