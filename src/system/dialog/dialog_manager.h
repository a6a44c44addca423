// The modal dialog: one question answered yes or no (or a line of text typed in), held over the
// story while it lives. Its creator forgets it; it deletes itself once answered.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "base/task.h"

class CSystemHost;

class CDialogManager : public Task {
 public:
  static constexpr int32_t kKind = 38;
  static constexpr float kPriority = 8500.0f;
  // Answers as the popup gives them.
  static constexpr int32_t kAnswerYes = 22;
  static constexpr int32_t kAnswerNo = 23;
  // Dialog kinds. The notice (0) tells the player that an action failed; its one button closes
  // it.
  static constexpr int32_t kNotice = 0;
  static constexpr int32_t kSave = 1;
  static constexpr int32_t kSlotSave = 3;
  static constexpr int32_t kQuickSave = 5;
  static constexpr int32_t kLoad = 6;
  static constexpr int32_t kQuickLoad = 7;
  static constexpr int32_t kOverwrite = 8;
  static constexpr int32_t kTitle = 10;
  static constexpr int32_t kBacklogJump = 11;
  static constexpr int32_t kExit = 12;
  static constexpr int32_t kExitScene = 13;
  static constexpr int32_t kSceneSkip = 14;
  static constexpr int32_t kStorySelect = 15;
  static constexpr int32_t kTextInput = 16;
  static constexpr int32_t kScriptYesNo = 21;
  // The input buffer's bytes, terminator included.
  static constexpr int32_t kInputBufferSize = 128;
  static constexpr int32_t kDefaultInputLimit = 127;

  // Raises the system-screen flag, remembering how it was for the dialog's end.
  CDialogManager(int32_t dialogKind, int32_t number, const std::string& text);
  ~CDialogManager() override;
  CDialogManager(const CDialogManager&) = delete;
  CDialogManager& operator=(const CDialogManager&) = delete;

  void Update() override;
  void Draw() override {}

  // The answer the player gave (kAnswerYes, kAnswerNo), carried out at the next update.
  void Answer(int32_t answer) { pendingAnswer = answer; }
  // The text the field starts with, cut at a whole character to fit the buffer and the limit.
  void SetInputText(const std::string& initial);
  std::string InputText() const { return std::string(inputBuffer.data()); }

  int32_t dialogKind;
  int32_t number;
  std::string text;
  std::array<char, kInputBufferSize> inputBuffer{};
  // Bytes the field takes, terminator included: 1..127.
  int32_t inputLimit = kDefaultInputLimit;
  int32_t pendingAnswer = 0;
  bool popupOpen = true;
  uint8_t savedSystemScreen = 0;

 private:
  void Popup();
  // The yes answer's action; false when it deleted the dialog.
  bool Yes();
  // The save and load answers; a failure is logged by the host and shown in a notice.
  void SaveAnswered(CSystemHost& story);
  void LoadAnswered(CSystemHost& story);
  void ShowFailure(const std::string& message);
  void ConsumePress(bool readAgain);
};
