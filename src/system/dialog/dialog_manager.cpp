#include "system/dialog/dialog_manager.h"

#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <cstring>

#include "base/log.h"
#include "base/task.h"
#include "io/button_host.h"
#include "io/input.h"
#include "kit/input.h"
#include "settings/save/game_data.h"
#include "system/system_host.h"
#include "system/system_main_links.h"

namespace {

// ImGui widgets may be submitted only between a frame's start and its end.
bool InImGuiFrame() {
  const ImGuiContext* context = ImGui::GetCurrentContext();
  return context && context->WithinFrameScope;
}

const char* PopupId(int32_t kind) {
  switch (kind) {
    case CDialogManager::kNotice:
      return "NOTICE";
    case CDialogManager::kSave:
    case CDialogManager::kSlotSave:
      return "SAVE";
    case CDialogManager::kQuickSave:
      return "QUICK SAVE";
    case CDialogManager::kLoad:
      return "LOAD";
    case CDialogManager::kQuickLoad:
      return "QUICK LOAD";
    case CDialogManager::kOverwrite:
      return "OVERWRITE";
    case CDialogManager::kBacklogJump:
      return "JUMP";
    case CDialogManager::kSceneSkip:
      return "SCENESKIP";
    case CDialogManager::kStorySelect:
      return "STORYSELECT";
    case CDialogManager::kTitle:
      return "RETURNTITLE";
    case CDialogManager::kExit:
      return "EXIT";
    case CDialogManager::kExitScene:
      return "EXITSCENE";
    case CDialogManager::kTextInput:
      return "INPUT";
    default:
      return "DIALOG";
  }
}

// The question of kinds that carry no text of their own.
const char* KindQuestion(int32_t kind) {
  switch (kind) {
    case CDialogManager::kSave:
    case CDialogManager::kSlotSave:
      return "Save here?";
    case CDialogManager::kQuickSave:
      return "Quick save?";
    case CDialogManager::kLoad:
      return "Load this save?";
    case CDialogManager::kQuickLoad:
      return "Quick load?";
    case CDialogManager::kOverwrite:
      return "Save over this slot?";
    case CDialogManager::kBacklogJump:
      return "Go back to this line?";
    case CDialogManager::kSceneSkip:
      return "Skip the scene?";
    case CDialogManager::kTitle:
      return "Return to the title?";
    case CDialogManager::kExit:
      return "Quit the game?";
    case CDialogManager::kExitScene:
      return "Leave the scene?";
    default:
      return "";
  }
}

}  // namespace

CDialogManager::CDialogManager(int32_t dialogKind, int32_t number, const std::string& text)
    : Task(kPriority), dialogKind(dialogKind), number(number), text(text) {
  kind = kKind;
  savedSystemScreen = SystemScreenOpen() ? 1 : 0;
  SetSystemScreenOpen(true);
  SetDialogResult(-1);
}

CDialogManager::~CDialogManager() {
  SetSystemScreenOpen(savedSystemScreen != 0);
  // The quick save's picture was taken for this dialog alone: a later save takes its own.
  if (dialogKind == kQuickSave && g_gameData) g_gameData->thumbnailCaptured = 0;
}

void CDialogManager::SetInputText(const std::string& initial) {
  const size_t room = static_cast<size_t>(std::clamp(inputLimit, 1, kInputBufferSize - 1) - 1);
  size_t length = 0;
  while (length < initial.size()) {
    const size_t next = length + static_cast<size_t>(Utf8CharLength(initial.c_str() + length));
    if (next > room) break;
    length = next;
  }
  inputBuffer.fill(0);
  std::memcpy(inputBuffer.data(), initial.data(), length);
}

void CDialogManager::Update() {
  SetSystemScreenOpen(true);
  if (InImGuiFrame()) Popup();
  const int32_t answer = pendingAnswer;
  pendingAnswer = 0;
  if (answer == kAnswerYes) {
    SetDialogResult(kAnswerYes);
    if (Yes()) delete this;
    return;
  }
  CInput* input = g_buttonHost.input;
  // While the popup has the keyboard the game's input is emptied: Escape then reaches ImGui only.
  const bool cancelled =
      (input && input->IsCancelPressed()) || (InImGuiFrame() && ImGui::IsKeyPressed(kKeyEscape));
  if (answer == kAnswerNo || cancelled) {
    if (answer == kAnswerNo) SetDialogResult(kAnswerNo);
    if (CSystemHost* story = SystemStory()) story->SetDialogAnswer(1.0);
    ConsumePress(false);
    delete this;
  }
}

bool CDialogManager::Yes() {
  CSystemHost* story = SystemStory();
  switch (dialogKind) {
    case kTextInput:
      if (story) story->SetDialogText(InputText());
      break;
    case kScriptYesNo:
      if (story) story->SetDialogAnswer(0.0);
      break;
    case kExit:
      if (story) {
        if (g_systemMain.fadeOutBlocking) g_systemMain.fadeOutBlocking();
        story->ResetStory();
        if (g_systemMain.quitRequested) *g_systemMain.quitRequested = 1;
      }
      savedSystemScreen = 0;
      break;
    case kSave:
    case kSlotSave:
    case kQuickSave:
    case kOverwrite:
      if (story) SaveAnswered(*story);
      break;
    case kLoad:
    case kQuickLoad:
      savedSystemScreen = 0;
      if (story) LoadAnswered(*story);
      break;
    case kTitle:
      savedSystemScreen = 0;
      if (story) story->ReturnToTitle();
      break;
    case kBacklogJump:
      savedSystemScreen = 0;
      if (story && !story->JumpToBacklogLine()) ShowFailure("This line cannot be returned to.");
      break;
    case kExitScene:
      savedSystemScreen = 0;
      if (story) story->EndSceneReplay();
      break;
    case kSceneSkip:
      if (g_systemMain.fadeOutBlocking) g_systemMain.fadeOutBlocking();
      if (story) story->EndSkippedScene();
      break;
    default:
      break;
  }
  ConsumePress(true);
  return true;
}

void CDialogManager::SaveAnswered(CSystemHost& story) {
  if (!story.SaveGame(number)) ShowFailure("The save failed. The slot keeps its previous save.");
}

void CDialogManager::LoadAnswered(CSystemHost& story) {
  if (!story.LoadGame(number)) ShowFailure("This save cannot be loaded.");
}

void CDialogManager::ShowFailure(const std::string& message) {
  if (!g_taskHeap) return;
  auto* notice = new CDialogManager(kNotice, number, message);
  // The notice outlives this dialog: it gives the screen back as this one found it.
  notice->savedSystemScreen = savedSystemScreen;
  savedSystemScreen = 1;
}

// The press that answered reaches nothing behind the dialog.
void CDialogManager::ConsumePress(bool readAgain) {
  CInput* input = g_buttonHost.input;
  if (!input) return;
  if (readAgain) input->Update();
  input->ClearDeviceInput();
  input->BlockInput(30);
  input->prevButtons = 0;
}

void CDialogManager::Popup() {
  const char* id = PopupId(dialogKind);
  const ImGuiIO& io = ImGui::GetIO();
  ImGui::SetNextWindowPos(ImVec2(io.DisplaySize.x * 0.5f, io.DisplaySize.y * 0.5f),
                          ImGuiCond_Always, ImVec2(0.5f, 0.5f));
  ImGuiWindowFlags flags = ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoResize |
                           ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoScrollbar;
  if (dialogKind == kTextInput) {
    flags |= ImGuiWindowFlags_AlwaysAutoResize;
  } else {
    ImGui::SetNextWindowSize(ImVec2(700.0f, 0.0f), ImGuiCond_Always);
  }
  if (popupOpen) ImGui::OpenPopup(id);
  if (!ImGui::BeginPopupModal(id, nullptr, flags)) return;
  const std::string question = text.empty() ? KindQuestion(dialogKind) : text;
  if (dialogKind == kNotice) {
    ImGui::TextWrapped("%s", question.c_str());
    ImGui::Separator();
    if (ImGui::Button("OK", ImVec2(200.0f, 50.0f))) pendingAnswer = kAnswerYes;
  } else if (dialogKind == kTextInput) {
    ImGui::TextUnformatted(question.c_str());
    ImGui::Separator();
    if (ImGui::IsWindowFocused() && !ImGui::IsAnyItemActive()) ImGui::SetKeyboardFocusHere();
    ImGui::InputText("##INPUT", inputBuffer.data(),
                     static_cast<size_t>(std::clamp(inputLimit, 1, kInputBufferSize)),
                     ImGuiInputTextFlags_CharsNoBlank);
    ImGui::SameLine();
    if (ImGui::Button("OK")) pendingAnswer = kAnswerYes;
  } else {
    ImGui::TextWrapped("%s", question.c_str());
    ImGui::Separator();
    ImGui::Dummy(ImVec2(0.0f, 10.0f));
    ImGui::Indent(100.0f);
    if (ImGui::Button("Yes", ImVec2(200.0f, 50.0f))) pendingAnswer = kAnswerYes;
    ImGui::SameLine();
    if (ImGui::Button("No", ImVec2(200.0f, 50.0f))) pendingAnswer = kAnswerNo;
    ImGui::Unindent(100.0f);
    ImGui::Dummy(ImVec2(0.0f, 10.0f));
  }
  if (pendingAnswer != 0) {
    popupOpen = false;
    ImGui::CloseCurrentPopup();
  }
  ImGui::EndPopup();
}
