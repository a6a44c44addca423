#include "system/dialog/dialog_manager.h"

#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <cstring>

#include "base/files/file_access.h"
#include "base/log.h"
#include "display/blend_mode.h"
#include "display/screen_host.h"
#include "display/transition/transition.h"
#include "io/button_host.h"
#include "io/button_set.h"
#include "io/imgui_backend.h"
#include "io/input.h"
#include "io/mouse_cursor.h"
#include "io/sound_keeper.h"
#include "kit/draw.h"
#include "kit/filter.h"
#include "kit/graph.h"
#include "kit/imgui_style.h"
#include "kit/input.h"
#include "settings/global_config.h"
#include "settings/save/game_data.h"
#include "system/dialog/dialog_popups.h"
#include "system/system_host.h"
#include "system/system_main_links.h"

namespace {

constexpr float kMostDim = 0.3f;
constexpr float kOvershoot = 1.5f;
// The picture behind is shrunk by this much, then blurred.
constexpr int kCaptureDivisor = 2;
constexpr int kBlurWidth = 8;
constexpr int kBlurStrength = 400;


// The bytes of the UTF-8 character at `at`; 0 when none begins there whole (a terminator, a
// stray continuation byte, a lead byte whose character is cut short).
size_t WholeUtf8CharLength(const std::string& text, size_t at) {
  const unsigned char lead = static_cast<unsigned char>(text[at]);
  size_t length = 0;
  if (lead == 0) return 0;
  if (lead < 0x80) return 1;
  if ((lead & 0xE0) == 0xC0) {
    length = 2;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4;
  } else {
    return 0;
  }
  if (at + length > text.size()) return 0;
  for (size_t i = 1; i < length; ++i) {
    if ((static_cast<unsigned char>(text[at + i]) & 0xC0) != 0x80) return 0;
  }
  return length;
}

// A dialog other than `self` that still lives.
const CDialogManager* OtherDialog(const Task* self) {
  const CDialogManager* found = nullptr;
  WalkTasks([self, &found](Task* task) {
    if (task != self && !task->deleted && task->kind == CDialogManager::kKind) {
      found = static_cast<const CDialogManager*>(task);
    }
    return found == nullptr;
  });
  return found;
}

}  // namespace

CDialogManager::CDialogManager(int32_t dialogKind, int32_t number, const std::string& text)
    : Task(kPriority), dialogKind(dialogKind), number(number), text(text) {
  kind = kKind;
  // Over another dialog the flag is that dialog's doing: the screen is given back as the first
  // dialog found it.
  const CDialogManager* below = OtherDialog(this);
  savedSystemScreen = below ? below->savedSystemScreen : (SystemScreenOpen() ? 1 : 0);
  SetSystemScreenOpen(true);
  SetDialogResult(-1);
  if (g_globalConfig) language = g_globalConfig->languageMode;

  DialogSoundFiles files;
  LoadDialogSounds(kDialogSoundFile, &files);
  for (int32_t i = 0; i < kDialogSoundCount; ++i) {
    if (!files[i].empty()) sounds[i].LoadDirect(files[i]);
  }

  // The text input has no sprite form, and under an ImGui screen only ImGui hears the player.
  const DialogKindInfo& info = DialogKindOf(dialogKind);
  const bool spriteAllowed = dialogKind != kDialogTextInput && !ImGuiScreenOpen();
  if (spriteAllowed && LoadDialogLayout(info.element, &layout)) form = Form::kSprite;
  if (form == Form::kSprite) {
    MakeSpriteForm();
  } else {
    MakeImGuiForm();
  }
  CaptureBehind();
  PlaySound(kDialogSoundOpen);
  if (g_globalConfig) {
    const auto found = g_globalConfig->disableDialog.find(dialogKind);
    dontAsk = found != g_globalConfig->disableDialog.end() && found->second;
  }
}

CDialogManager::~CDialogManager() {
  // The answer's click or cancel sound is heard to its end.
  for (CSystemSound& sound : sounds) KeepPlayingToTheEnd(sound);
  if (buttonSet) buttonSet->Destroy();
  buttonSet = nullptr;
  imguiHold.reset();
  // A dialog that stays holds the story still until it goes too.
  SetSystemScreenOpen(savedSystemScreen != 0 || OtherDialog(this) != nullptr);
  // The quick save's picture was taken for this dialog alone: a later save takes its own.
  if (dialogKind == kDialogQuickSave && g_gameData) g_gameData->thumbnailCaptured = 0;
}

void CDialogManager::MakeSpriteForm() {
  buttonSet = new CSpriteButtonCtrl();
  if (!buttonSet) {
    form = Form::kImGui;
    MakeImGuiForm();
    return;
  }
  buttonSet->closeOnSelect = false;
  buttonSet->resetResultEachFrame = true;
  buttonSet->scrollable = false;
  buttonSet->SetOffset(static_cast<float>(layout.x), static_cast<float>(layout.y));
  if (!layout.file.empty()) buttonSet->background.Load(false, false, true, layout.file);
  const std::pair<int32_t, const DialogButtonLayout*> buttons[] = {
      {kAnswerYes, &layout.yes}, {kAnswerNo, &layout.no}, {kAnswerClose, &layout.close}};
  for (const auto& [index, button] : buttons) {
    if (button->normal.empty()) continue;
    buttonSet->AddButton(index, button->normal, button->over, static_cast<float>(button->x),
                         static_cast<float>(button->y), true);
  }
  buttonSet->SetPriority(kButtonSetPriority);
  for (CButton* button : buttonSet->buttons) {
    if (button) button->SetPriority(kButtonPriority);
  }
  // The screen as it was fades away over the dialog.
  new CSuperTransition(kTransitionFrames, 255, false, "");
}

void CDialogManager::MakeImGuiForm() {
  texts.Load(kDialogLanguageFile);
  // A missing sheet leaves the preset style: a sheet of its own defaults would hide the popup.
  CFile file;
  styleLoaded = !file.Read(kDialogStyleFile);
  if (styleLoaded) style.Load(kDialogStyleFile);
  imguiHold.emplace();
  int32_t width = 0;
  int32_t height = 0;
  LogicalScreenSize(&width, &height);
  popupScreen.CreateScreen(std::max(width, 1), std::max(height, 1));
}

void CDialogManager::CaptureBehind() {
  capture.CaptureScreen();
  if (!capture.loaded || capture.graph == -1) return;
  const int32_t width = std::max(capture.width / kCaptureDivisor, 1);
  const int32_t height = std::max(capture.height / kCaptureDivisor, 1);
  const int half = MakeGraph(width, height);
  if (half == -1) {
    capture.Release();
    return;
  }
  GraphFilterBlt(capture.graph, half, kGraphFilterDownScale, kCaptureDivisor);
  GraphFilter(half, kGraphFilterGauss, kBlurWidth, kBlurStrength);
  capture.Release();
  capture.graph = half;
  capture.width = width;
  capture.height = height;
  capture.loaded = true;
}

void CDialogManager::SetInputText(const std::string& initial) {
  const size_t room = static_cast<size_t>(std::clamp(inputLimit, 1, kInputBufferSize) - 1);
  size_t length = 0;
  // Whole characters only: the text ends before a character that does not fit or is cut short.
  while (length < initial.size()) {
    const size_t next = length + WholeUtf8CharLength(initial, length);
    if (next == length || next > room) break;
    length = next;
  }
  inputBuffer.fill(0);
  std::memcpy(inputBuffer.data(), initial.data(), length);
}

std::string CDialogManager::InputText() const {
  return std::string(inputBuffer.data(), strnlen(inputBuffer.data(), inputBuffer.size()));
}

bool CDialogManager::AnswersItself() const {
  if (!DialogHasDontAskBox(dialogKind)) return false;
  return (g_globalConfig && !g_globalConfig->enableDialogCheck) || dontAsk;
}

void CDialogManager::PlaySound(DialogSound sound) {
  sounds[sound].Play(false, 0, 0, 1);
}

void CDialogManager::Update() {
  SetSystemScreenOpen(true);
  const bool firstUpdate = !updated;
  updated = true;
  const bool imgui = ImGuiBackendInFrame();
  if (imgui) ResetImGuiStyle(kImGuiStylePreset);

  // Decided as the dialog opens: ticking the box while it is open silences later dialogs and
  // leaves this one to the player's answer.
  if (firstUpdate && AnswersItself()) {
    SetDialogResult(kAnswerYes);
    PlaySound(kDialogSoundOk);
    if (Yes()) delete this;
    return;
  }

  Step();
  if (state == State::kClosing && counter >= kCloseFrames) {
    delete this;
    return;
  }

  // The answer of the previous frame's popup (or one handed in).
  const int32_t answer = pendingAnswer;
  pendingAnswer = 0;
  if (answer == kAnswerYes) {
    SetDialogResult(kAnswerYes);
    PlaySound(kDialogSoundOk);
    if (!Yes()) return;
    Close();
    return;
  }
  if (answer == kAnswerNo) {
    SetDialogResult(kAnswerNo);
    if (CSystemHost* story = SystemStory()) story->SetDialogAnswer(1.0);
    PlaySound(kDialogSoundCancel);
    if (!Close()) return;
  }

  if (form == Form::kSprite) {
    const int32_t decided = buttonSet ? buttonSet->GetResult() : -1;
    if (decided == kAnswerYes) {
      SetDialogResult(kAnswerYes);
      PlaySound(kDialogSoundOk);
      if (!Yes()) {
        // The answer deleted the dialog and its buttons with it: the old screen still fades.
        new CSuperTransition(kTransitionFrames, 255, false, "");
        return;
      }
      Close();
      return;
    }
    if (decided == kAnswerNo) {
      PlaySound(kDialogSoundCancel);
      SetDialogResult(kAnswerNo);
      Close();
      return;
    }
    if (decided >= 0) {
      Close();
      return;
    }
  } else if (imgui && state != State::kClosing) {
    Feedback();
    SubmitPopup();
  }

  if (state != State::kClosing && CancelPressed()) {
    if (CSystemHost* story = SystemStory()) story->SetDialogAnswer(1.0);
    PlaySound(kDialogSoundCancel);
    Close();
  }
}

void CDialogManager::Step() {
  ++counter;
  if (state == State::kOpening) {
    const float t = static_cast<float>(std::min(counter, kOpenFrames)) / kOpenFrames;
    fade = t;
    dim = kMostDim * t;
    zoom = 2.0f * (1.0f - t) * t * kOvershoot + t * t;
    if (counter >= kOpenFrames) state = State::kOpen;
  } else if (state == State::kClosing) {
    const float t = static_cast<float>(std::min(counter, kCloseFrames)) / kCloseFrames;
    dim = kMostDim - kMostDim * t;
    fade = 1.0f - t;
    zoom = 2.0f * (1.0f - t) * t * kOvershoot + (1.0f - t) * (1.0f - t);
  }
}

void CDialogManager::Feedback() {
  if (ImGui::IsAnyItemHovered()) {
    if (g_buttonHost.mouseCursor) g_buttonHost.mouseCursor->Request(CMouseCursor::kHand);
    if (!hoverLatch) PlaySound(kDialogSoundOver);
    hoverLatch = true;
  } else {
    hoverLatch = false;
  }
  if (ImGui::IsAnyItemActive()) {
    if (!clickLatch) PlaySound(kDialogSoundClick);
    clickLatch = true;
  } else {
    clickLatch = false;
  }
  if (styleLoaded) style.Apply();
  // The capture behind is the dimming: ImGui adds none of its own.
  ImGui::GetStyle().Colors[ImGuiCol_ModalWindowDimBg] = ImVec4(0.8f, 0.8f, 0.8f, 0.0f);
}

void CDialogManager::SubmitPopup() {
  DialogPopupView view;
  view.kind = dialogKind;
  view.texts = &texts;
  view.language = language;
  view.text = &text;
  view.popupOpen = &popupOpen;
  view.dontAsk = &dontAsk;
  view.inputBuffer = inputBuffer.data();
  view.inputLimit = inputLimit;
  const DialogPopupResult result = SubmitDialogPopup(view);
  pendingAnswer = result.answer;
  if (result.shown && DialogHasDontAskBox(dialogKind) && g_globalConfig) {
    g_globalConfig->disableDialog[dialogKind] = dontAsk;
  }
}

bool CDialogManager::CancelPressed() {
  const CInput* input = g_buttonHost.input;
  bool pressed = input && input->IsCancelPressed();
  // While an ImGui screen is up the game's input is emptied once ImGui has read it: Escape and
  // the pad's cancel reach the dialog through ImGui alone.
  if (ImGuiBackendInFrame()) {
    const ImGuiIO& io = ImGui::GetIO();
    const bool padCancel = io.NavInputs[ImGuiNavInput_Cancel] > 0.0f;
    pressed = pressed || (padCancel && !padCancelHeld) ||
              ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Escape), false);
    padCancelHeld = padCancel;
  }
  return pressed;
}

bool CDialogManager::Close() {
  if (form == Form::kImGui) {
    state = State::kClosing;
    counter = 0;
    return true;
  }
  if (buttonSet) buttonSet->Close();
  buttonSet = nullptr;
  new CSuperTransition(kTransitionFrames, 255, false, "");
  delete this;
  return false;
}

void CDialogManager::Draw() {
  if (capture.loaded && capture.graph != -1) {
    const SurfaceRect source{0, 0, capture.width, capture.height};
    const SurfaceRect target{0, 0, capture.width * kCaptureDivisor,
                             capture.height * kCaptureDivisor};
    capture.DrawRect(target, &source, fade, 0);
  }
  int32_t width = 0;
  int32_t height = 0;
  LogicalScreenSize(&width, &height);
  const int32_t x = DrawOffsetX();
  const int32_t y = DrawOffsetY();
  if (dim > 0.0f) {
    SetBlendMode(0, static_cast<int32_t>(std::min(dim, 1.0f) * 255.0f));
    DrawBox(x, y, x + width, y + height, GetColor(0, 0, 0), 1);
  }
  if (form != Form::kImGui || popupScreen.graph == -1) return;
  if (state != State::kClosing && ImGuiBackendInFrame()) {
    const int previous = GetDrawScreen();
    SetDrawScreen(popupScreen.graph);
    ClearDrawScreen();
    SetDrawBlendMode(kBlendPremulAlpha, 255);
    ImGuiBackendRenderFrame();
    SetDrawScreen(previous);
    ForgetBlendCache();
  }
  const float zoomedWidth = zoom * static_cast<float>(width);
  const float zoomedHeight = zoom * static_cast<float>(height);
  const float left = (static_cast<float>(width) - zoomedWidth) * 0.5f;
  const float top = (static_cast<float>(height) - zoomedHeight) * 0.5f;
  const SurfaceRect target{static_cast<int32_t>(left), static_cast<int32_t>(top),
                           static_cast<int32_t>(left + zoomedWidth),
                           static_cast<int32_t>(top + zoomedHeight)};
  if (target.x2 > target.x1 && target.y2 > target.y1) popupScreen.DrawRect(target, nullptr, fade, 0);
}
