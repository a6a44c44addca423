// The phone's chat screen: posts the messages and stamps into the history the backlog keeps,
// scrolls it with a button set that has no buttons (drag and wheel) and draws the part of the
// history inside the view into the phone's chat surface.
#pragma once

#include <cstdint>
#include <string>

#include "io/sound.h"

class CSprite;
class CSpriteButtonCtrl;
class SmartPhoneChatLog;
struct SmartPhoneChatEntry;

class SmartPhoneChatView {
 public:
  static constexpr int32_t kScrollFrames = 60;

  // A view of the area's width and height over the history, scrolled to its bottom.
  SmartPhoneChatView(int32_t areaWidth, int32_t areaHeight, float priority);
  ~SmartPhoneChatView();
  SmartPhoneChatView(const SmartPhoneChatView&) = delete;
  SmartPhoneChatView& operator=(const SmartPhoneChatView&) = delete;

  // A line from the speaker: on the left with the speaker's chat face, or on the right without
  // one; the view scrolls to the new bottom and the receive sound plays.
  void AddMessage(const std::string& name, const std::string& text);
  // A picture posted by the speaker, placed as a message is.
  void AddStamp(const std::string& name, const std::string& image);
  // The history was emptied: the view starts at its top again.
  void Restart();
  // Draws the entries inside the view into the current draw target, at its top-left.
  void Draw();
  // What the history has scrolled away above the view.
  float ScrollPosition() const;
  // The view's button set while it lives, else null: it is a task of its own, which may be
  // deleted behind the view (every task goes at the end of a run). Once found gone it is
  // forgotten; the phone asks every frame, before a deleted set's block can be handed out again.
  CSpriteButtonCtrl* Scroll() const;

  int32_t areaWidth;
  int32_t areaHeight;
  CSprite* leftBalloon = nullptr;
  CSprite* rightBalloon = nullptr;
  CSE receiveSound;

 private:
  // The new entry appended, the content grown by `height`, the view sent to its bottom, the
  // oldest entries dropped past the history's size and the receive sound played.
  void Append(SmartPhoneChatEntry&& entry, int32_t height);
  void DrawEntry(SmartPhoneChatEntry& entry, int32_t d);
  void DrawText(SmartPhoneChatEntry& entry, int32_t boxX, int32_t boxY, const int32_t* area);
  void FitContent(int32_t contentHeight);

  mutable CSpriteButtonCtrl* scroll = nullptr;
};

// The history the backlog keeps; null without a running story.
SmartPhoneChatLog* SmartPhoneHistory();
