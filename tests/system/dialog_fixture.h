// The main object with ImGui as the program sets it up, a story host that records what the
// dialog asks of it, and helpers to find, click and type into the dialog.
#pragma once

#include <imgui.h>
#include <imgui_internal.h>

#include <string>
#include <vector>

#include "app/main_fixture.h"
#include "base/task.h"
#include "io/imgui_backend.h"
#include "kit/input.h"
#include "kit/testing.h"
#include "support/imgui_clicks.h"
#include "support/quiet_system_host.h"
#include "system/dialog/dialog_manager.h"

// Every call the dialog makes on the story, in order, as short words.
class RecordingHost : public QuietSystemHost {
 public:
  void SetDialogAnswer(double answer) override {
    dialogAnswer = answer;
    Note("answer " + std::to_string(static_cast<int>(answer)));
  }
  void SetDialogText(const std::string& text) override {
    dialogText = text;
    Note("text " + text);
  }
  void ResetStory() override { Note("reset"); }
  bool SaveGame(int32_t slot) override {
    Note("save " + std::to_string(slot));
    return succeed;
  }
  bool LoadGame(int32_t slot) override {
    Note("load " + std::to_string(slot));
    return succeed;
  }
  void ReturnToTitle() override { Note("title"); }
  bool JumpToBacklogLine() override {
    Note("jump");
    return succeed;
  }
  void EndSceneReplay() override { Note("end replay"); }
  void EndSkippedScene() override { Note("end scene"); }
  void StorySelect() override { Note("story select"); }

  std::string Calls() const {
    std::string all;
    for (const std::string& call : calls) all += (all.empty() ? "" : ", ") + call;
    return all;
  }

  double dialogAnswer = -5.0;
  std::string dialogText = "before";
  std::vector<std::string> calls;

 private:
  void Note(const std::string& call) { calls.push_back(call); }
};

class DialogFixture : public MainFixture {
 protected:
  // Large enough for every dialog form and its buttons; a dialog draws the screen twice over each
  // frame (the backdrop and the popup), so a larger one only costs time.
  DialogFixture() {
    width_ = 640;
    height_ = 360;
  }
  void SetUp() override {
    MainFixture::SetUp();
    ImGui::CreateContext();
    ImGuiBackendSetKeyMap();
    ImGui::GetIO().IniFilename = nullptr;
    savedHost_ = g_systemHost;
    g_systemHost = &host_;
    KitTestRecordImGuiItems(true);
  }
  void TearDown() override {
    KitTestRecordImGuiItems(false);
    DeleteTasksOfKind(CDialogManager::kKind);
    main_->Frame(true);
    g_systemHost = savedHost_;
    ImGuiBackendRelease();
    ImGui::DestroyContext();
    MainFixture::TearDown();
  }

  void Frames(int count) {
    for (int i = 0; i < count; ++i) main_->Frame(true);
  }
  CDialogManager* Dialog() const {
    CDialogManager* found = nullptr;
    WalkTasks([&found](Task* task) {
      if (task->kind == CDialogManager::kKind) found = static_cast<CDialogManager*>(task);
    });
    return found;
  }
  // Opens a dialog and lets it finish opening.
  CDialogManager* Open(int32_t kind, int32_t number = 0, const std::string& text = "") {
    new CDialogManager(kind, number, text);
    Frames(CDialogManager::kOpenFrames + 2);
    return Dialog();
  }
  // The ImGui item noted under the label, clicked with the mouse: moved there, pressed for a
  // frame, let go.
  // The answer is carried out in the frame after the release.
  void ClickItem(const char* label) {
    ImGuiClickItem([this](int count) { Frames(count); }, label);
  }
  void PressKey(int key) {
    KitTestKeyDown(key);
    Frames(1);
    KitTestKeyUp(key);
    Frames(1);
  }
  // Enough frames for a closing ImGui dialog to be gone.
  void LetClose() { Frames(CDialogManager::kCloseFrames + 1); }

  RecordingHost host_;
  CSystemHost* savedHost_ = nullptr;
};
