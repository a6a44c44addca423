// The backlog: the history of the lines shown so far, scrolled in a window that slides over the
// story. A line's voice mark plays its voices again; its jump mark (with the backlog jump on)
// asks whether to return the game to the moment the line was shown. The window also keeps the
// smartphone chat's history, so clearing the backlog clears the chat too.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "adv/backlog/backlog_snapshot.h"
#include "adv/backlog/snapshot_keeper.h"
#include "base/task.h"
#include "display/sprite.h"
#include "display/text/text.h"
#include "io/sound.h"
#include "widgets/smart_phone_chat_log.h"

class CSpriteButtonCtrl;

// One line of the backlog. Offsets are inside the entry; `y` is its top in list coordinates.
struct BacklogEntry {
  BacklogEntry() = default;
  BacklogEntry(const BacklogEntry&) = delete;
  BacklogEntry& operator=(const BacklogEntry&) = delete;
  BacklogEntry(BacklogEntry&& other) noexcept = default;
  BacklogEntry& operator=(BacklogEntry&& other) noexcept = default;

  std::vector<std::string> voices;
  std::string name;  // empty for a line without a speaker
  std::string message;
  int32_t reserved = 0;
  int32_t y = 0;
  uint32_t colour = 0;  // kit colour of the name and the message
  KeptSnapshot snapshot;
  int64_t serial = 0;  // counts the entries made; names the entry a pending jump came from
  int32_t nameX = 0, nameY = 0;
  int32_t messageX = 0, messageY = 0;  // messageY: the name block's height
  int32_t voiceMarkX = 0, voiceMarkY = 0;
  int32_t jumpMarkX = 0, jumpMarkY = 0;
};

class CBacklogWindow : public Task {
 public:
  static constexpr int32_t kKind = 49;
  static constexpr float kPriority = 5500.0f;
  static constexpr size_t kMaxEntries = 1000;
  // The list starts here when empty, and this far above the screen an entry is still shown.
  static constexpr int32_t kListTop = 64;
  static constexpr int32_t kSlideFrames = 30;
  enum State : int32_t { kOpening = 0, kClosing = 1 };

  // Made hidden, with the layout read, the lists empty and the fonts set up; the button set is
  // made hidden too (none without a task heap).
  CBacklogWindow();
  ~CBacklogWindow() override;
  CBacklogWindow(const CBacklogWindow&) = delete;
  CBacklogWindow& operator=(const CBacklogWindow&) = delete;

  void Update() override;
  void Draw() override;

  // Reads the layout file the engine configuration names; false when it cannot be read or
  // parsed (the defaults stay, nothing is reported).
  bool LoadLayout();
  // Slides in over the story (the message window slides away and comes back on close).
  void Open();
  // Slides out; a close in the first 20 frames of an opening reverses from where it is.
  void Close();
  // Hidden at once, as a new game starts: voice channel 0 stopped, the buttons hidden.
  void HideAtOnce();
  // Appends a line: the host first stores its state into the save record and, with the backlog
  // jump on, the entry keeps a snapshot of the game as it stood before the line.
  void AddEntry(uint32_t colour, const std::vector<std::string>& voices, const std::string& message,
                const std::string& name);
  void AddPlainEntry(uint32_t colour, const std::string& message);
  // Empties the history and the chat history.
  void ClearEntries();
  // Removes the entry of the last jump and every later one; the next line takes its place.
  void DropEntriesAfterJump();
  bool IsVisible() const { return visible != 0; }
  // The bytes kept for the entries' jumps, a part shared by several counted once.
  std::size_t KeptSnapshotBytes() const;

  SmartPhoneChatLog chatLog;
  uint32_t separatorColour = 0;
  uint8_t hasBaseImage = 0;
  CSprite baseSprite;
  CSprite voiceMark;
  CSprite voiceMarkOver;
  int32_t separatorX = 0;
  int32_t separatorEndX = 0;
  CSprite jumpMark;
  CSprite jumpMarkOver;
  int32_t jumpMarkX = 0;
  int32_t jumpMarkY = 0;
  uint8_t visible = 0;
  int32_t state = kClosing;
  int32_t x = 0;
  int32_t slideY = 0;
  float alpha = 0.0f;
  int32_t textX = 64;
  int32_t voiceMarkX = 0;
  int32_t voiceMarkY = 0;
  float dim = 0.0f;  // the black backdrop drawn when there is no base image, 0..0.7
  uint8_t messageWindowWasShown = 0;
  int32_t frameCounter = 0;
  CText messageText;
  CText nameText;
  CSystemSound openSound;
  CSystemSound closeSound;
  CSystemSound spareSounds[2];
  int32_t runningHeight = kListTop;
  std::vector<BacklogEntry> entries;
  int32_t jumpIndex = 0;
  int32_t messageX = 0;
  CSpriteButtonCtrl* buttonSet = nullptr;
  BacklogSnapshotKeeper snapshotKeeper;
  // The pending jump's record, rebuilt whole from its entry, and the entry's script state
  // (which holds the block the jump reads).
  std::vector<uint8_t> jumpRecord;
  SharedScriptState jumpScript;
  int64_t jumpSerial = -1;
  int64_t nextSerial = 0;

 private:
  void ApplyDesignFonts(float messageScale);
  // The game as it stands, kept for an entry.
  void TakeSnapshot(BacklogEntry& entry);
  // An entry that goes takes the pending jump made from it along.
  void ForgetPendingJumpFrom(const BacklogEntry& entry);
  // The mark of an entry the pointer is strictly inside, at the entry's list y.
  bool MarkHit(const CSprite& mark, int32_t markX, int32_t markY, int32_t left, int32_t y) const;
  void ReplayVoices(const BacklogEntry& entry);
  void StartJump(size_t index);
};
