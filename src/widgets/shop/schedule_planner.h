// The modal week planner: the player fills five schedule slots one after another with
// activities from five groups, then confirms with OK; each filled slot writes its activity code
// into the game record's schedule. The story's threads, buttons and message window are held
// while it is open; the script waits on its done flag and then reads the plan from the record.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "base/task.h"
#include "display/surface.h"
#include "io/plain_button.h"
#include "io/sound.h"

struct ScheduleActivity {
  std::string icon;
  std::string iconOver;
  std::string slotImage;
  std::string description;
  int32_t code = 0;
};

class CSchedule : public Task {
 public:
  static constexpr int32_t kKind = 63;
  static constexpr int32_t kGroups = 5;
  static constexpr int32_t kEntries = 5;
  static constexpr int32_t kSlots = 5;
  static constexpr int32_t kButtons = 10;
  static constexpr int32_t kCloseFrames = 60;

  // a..e: how many activities groups 0..4 offer (their first ones; above 5 counts as 5, 0 or
  // less none). A planner that offers nothing at all could never be confirmed: it logs that,
  // holds nothing and is done at once, so the story goes on with the record's schedule.
  CSchedule(int32_t a, int32_t b, int32_t c, int32_t d, int32_t e);
  // Lets the story go when it is deleted before it was confirmed (a reset).
  ~CSchedule() override;
  CSchedule(const CSchedule&) = delete;
  CSchedule& operator=(const CSchedule&) = delete;

  void Update() override;
  void Draw() override;
  // Shows the offered activities of group g (0..4).
  void SelectGroup(int32_t group);
  bool IsFinished() const { return done != 0; }
  // OK taken: the planner gives the story back and slides away; done comes kCloseFrames + 1
  // updates later.
  void Confirm();

  std::array<CSurface, 5> panels;  // input panel, command frame, slot cursor, title, message
  std::array<std::unique_ptr<CSurface>, kSlots> slotIcons;
  std::array<std::unique_ptr<CSurface>, kSlots> slotImages;
  std::array<std::unique_ptr<CPlainButton>, kButtons> groupButtons;
  std::array<std::unique_ptr<CPlainButton>, kButtons> activityButtons;
  std::unique_ptr<CPlainButton> okButton;
  std::unique_ptr<CPlainButton> clearButton;
  int32_t frameCounter = 0;
  int32_t titleDrop = 100;
  int32_t slide = 1000;
  int32_t fade = 255;
  uint8_t closing = 0;
  int32_t countdown = 0;
  uint8_t done = 0;
  int32_t filled = 0;
  int32_t cursorX = 208;
  int32_t cursorY = 120;
  int32_t slotStep = 126;
  int32_t cursorLag = 0;
  int32_t commandFrameX = 192;
  int32_t commandFrameY = 450;
  int32_t groupStep = 113;
  float cursorPulse = 0.0f;
  int32_t currentGroup = 0;
  std::array<int32_t, kGroups> offered{};
  CSystemSound cancelSound;
  std::array<std::array<ScheduleActivity, kEntries>, kGroups> activities;

  enum Panel : size_t { kInputPanel, kCommandFrame, kCursor, kTitle, kMessage };

 private:
  void FillActivities();
  bool OffersAnything() const;
  void RemoveLastSlot();
  void FillSlot(const ScheduleActivity& activity);
  void ClearSlots();
  void LoadMessage(const char* file);

  bool holdingStory_ = false;
};
