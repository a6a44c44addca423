// A story host that does nothing and answers as a quiet story would: a story runs, every save,
// load and jump succeeds, the window is shown, the menus may show, no content is installed.
// Tests derive from it and override only the calls they record.
#pragma once

#include <cstdint>
#include <string>

#include "system/system_host.h"

class QuietSystemHost : public CSystemHost {
 public:
  bool HasStory() const override { return story; }
  void SetDialogAnswer(double) override {}
  void SetDialogText(const std::string&) override {}
  void ResetStory() override {}
  bool SaveGame(int32_t) override { return succeed; }
  bool LoadGame(int32_t) override { return succeed; }
  void ReturnToTitle() override {}
  bool JumpToBacklogLine() override { return succeed; }
  void EndSceneReplay() override {}
  void EndSkippedScene() override {}
  std::string MessageFontName() const override { return std::string(); }
  void StorySelect() override {}
  void LockButtons() override {}
  void UnlockButtons() override {}
  bool IsMessageWindowShown() const override { return windowShown; }
  void ShowMessageWindow() override { windowShown = true; }
  void HideMessageWindow() override { windowShown = false; }
  void RecreateMessageWindow(const std::string&, bool) override {}
  void RecreateAdvMenus() override {}
  void RecreateTopMenu(const std::string&) override {}
  void RecreateBottomMenu(const std::string&) override {}
  bool IsMenuEnabled() const override { return menuEnabled; }
  bool IsDlcPresent(int32_t) const override { return false; }
  void SetMessageFont(const std::string&) override {}
  void ApplyMessageFontSize(float) override {}
  void PlayVoice(const std::string&) override {}
  float GetVoiceVolume(const std::string&) const override { return 1.0f; }
  void ReplayFirstSound() override {}

  bool story = true;
  bool succeed = true;
  bool windowShown = true;
  bool menuEnabled = true;
};
