/*
 * Runs the settings, save and load screen, built with ImGui, as a task that deletes itself once
 * its closing animation ends. Each frame Update animates, reads input and builds one window
 * holding the menu and the current page; Draw then renders that window into the offscreen `screen`
 * image and shows the image. Animate moves the state from opening to open and from closing to
 * deletion, and its fade and zoom carry the movement into Draw. An open dialog halts Update, and
 * the last picture stays. The destructor hands the pad bits to the input and saves the global
 * flags and options.
 */
#include "system/config/system_config.h"

#include <imgui_internal.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "base/log.h"
#include "display/blend_mode.h"
#include "display/transition/transition.h"
#include "io/button_host.h"
#include "io/imgui_backend.h"
#include "io/input.h"
#include "io/mouse_cursor.h"
#include "io/sound_host.h"
#include "kit/draw.h"
#include "kit/graph.h"
#include "kit/imgui_items.h"
#include "kit/imgui_style.h"
#include "kit/input.h"
#include "settings/default_settings.h"
#include "settings/design_records_json.h"
#include "settings/global_config.h"
#include "settings/global_flag.h"
#include "system/dialog/dialog_manager.h"
#include "system/system_host.h"
#include "system/system_main_links.h"

namespace {

constexpr float kPageTransitionFrames = 20.0f;
constexpr float kMenuWidth = 170.0f;
constexpr float kMenuHeight = 50.0f;
constexpr float kIconButton = 50.0f;

void RequestCursor(int32_t kind) {
  if (CMouseCursor* cursor = g_buttonHost.mouseCursor) cursor->Request(kind);
}
// A drag cursor never replaces the hand.
void RequestDragCursor(int32_t kind) {
  CMouseCursor* cursor = g_buttonHost.mouseCursor;
  if (cursor && cursor->requestedKind != CMouseCursor::kHand) cursor->Request(kind);
}

void StopTestVoice() {
  if (CVoice* voice = VoiceChannel(0)) voice->Stop();
}

// Without settings there are no slots; otherwise the design's count is held within 0 to
// kMaxSaveSlots, so a negative one gives an empty list instead of a huge resize.
int32_t SlotCount() {
  const int32_t wanted = g_defaultSettings ? g_defaultSettings->configDesign.gameData.maxSize : 0;
  return std::clamp(wanted, 0, kMaxSaveSlots);
}

const char* PageId(int32_t page) {
  switch (page) {
    case CSystemConfig::kPageText:
      return "textSettings";
    case CSystemConfig::kPageInput:
      return "inputSettings";
    case CSystemConfig::kPageSound:
      return "soundSettings";
    case CSystemConfig::kPageOther:
      return "otherSettings";
    case CSystemConfig::kPageHelp:
      return "helpInfo";
    case CSystemConfig::kPageSave:
      return "saveSettings";
    case CSystemConfig::kPageLoad:
      return "loadSettings";
    default:
      return "systemSettings";
  }
}

}  // namespace

CSystemConfig::CSystemConfig(const std::string& pageText) : Task(kPriority), pageText(pageText) {
  LogInfo("Enter Setup.");
  SetSystemScreenOpen(true);
  kind = kKind;
  ReadFiles();
  // Each slot starts as a "LOADING..." record, so its row has a caption and title before its files
  // are read.
  slots.resize(static_cast<size_t>(SlotCount()));
  for (size_t i = 0; i < slots.size(); ++i)
    ResetSlotInfo(slots[i], static_cast<int32_t>(i), SlotCount());
  page = PageFromText(pageText);
  const int32_t width = g_buttonHost.screenWidth ? *g_buttonHost.screenWidth : 1280;
  const int32_t height = g_buttonHost.screenHeight ? *g_buttonHost.screenHeight : 720;
  screen.CreateScreen(width, height);
  // The press that opened the screen is not seen again by it.
  if (g_buttonHost.input) g_buttonHost.input->Update();
  LoadImages();
  LoadBackground();
  if (g_globalConfig) {
    openingLanguage = g_globalConfig->languageMode;
    // Compared in the destructor to tell whether the size changed while the screen was up.
    openingFontSize = g_globalConfig->mainFontSize;
  }
}

CSystemConfig::~CSystemConfig() {
  for (SlotInfo& slot : slots) slot.thumbnail.reset();
  for (ConfigVoiceEntry& entry : voices) entry.face.reset();
  SetSystemScreenOpen(false);
  if (g_globalConfig) {
    // Actions 0 to 3 of the assignment are decide, cancel, third and skip, in that order; the
    // input takes their pad bits as masks.
    if (CInput* input = g_buttonHost.input) {
      input->decideMask = static_cast<uint32_t>(g_globalConfig->padButtonMap[0]);
      input->cancelMask = static_cast<uint32_t>(g_globalConfig->padButtonMap[1]);
      input->thirdMask = static_cast<uint32_t>(g_globalConfig->padButtonMap[2]);
      input->skipMask = static_cast<uint32_t>(g_globalConfig->padButtonMap[3]);
    }
  }
  if (g_systemMain.globalFlag) g_systemMain.globalFlag->Save();
  if (g_globalConfig) g_globalConfig->SaveFile(g_globalConfig->UserFilePath());
  screenHold_.Give();
  // The story is told of the size only when it ends up different: opening at 28, trying 32 and
  // going back to 28 calls nothing.
  if (g_globalConfig && g_globalConfig->mainFontSize != openingFontSize) {
    if (CSystemHost* story = SystemStory())
      story->ApplyMessageFontSize(g_globalConfig->mainFontSize);
  }
}

int32_t CSystemConfig::PageFromText(const std::string& text) {
  if (text == "load") return kPageLoad;
  if (text == "save") return kPageSave;
  return kPageSystem;
}

std::string CSystemConfig::Label(const char* icon, const std::string& id) const {
  std::string label = icon ? icon : "";
  if (!label.empty()) label += ' ';
  return label + texts.Label(id, language);
}

std::string CSystemConfig::Description(const std::string& id) const {
  return "\uF05A " + texts.Description(id, language);
}

void CSystemConfig::PlaySound(CSound& sound) {
  sound.Play(false, 0, 0, 1);
}

void CSystemConfig::Update() {
  imguiBuilt = false;
  SetSystemScreenOpen(true);
  // A dialog opened from the screen has the input; the screen keeps its last picture.
  if (HasTaskOfKind(CDialogManager::kKind)) return;
  const bool withImGui = ImGuiBackendInFrame();
  imguiBuilt = withImGui;
  // Read each frame, so that labels and descriptions follow a language change while the screen is
  // open.
  if (g_globalConfig) language = g_globalConfig->languageMode;
  ++frameCount;
  rowCount = 0;
  if (withImGui) {
    ImGuiStyle& style = ImGui::GetStyle();
    ResetImGuiStyle(kImGuiStyleScreen, &style);
    style.Colors[ImGuiCol_Button] = ImVec4(1.0f, 1.0f, 1.0f, 0.1f);
    style.Colors[ImGuiCol_WindowBg] = ImVec4(0.0f, 0.0f, 0.0f, 0.0f);
  }
  // False means the object has deleted itself, so no member may be touched after this return.
  if (!Animate()) return;
  // While closing, no window is built; Draw shrinks and fades the last rendered picture instead.
  if (state == kClosing || !withImGui) return;
  ReadInput();

  ImGuiStyle& style = ImGui::GetStyle();
  // The navigation frame pulses: the absolute cosine takes its alpha from 1 to 0 and back about
  // every 31 frames.
  style.Colors[ImGuiCol_NavHighlight] =
      ImVec4(0.0f, 0.0f, 0.0f, std::fabs(std::cos(static_cast<float>(pulseCounter) / 10.0f)));
  ++pulseCounter;

  const ImVec2 display = ImGui::GetIO().DisplaySize;
  ImGui::SetNextWindowPos(ImVec2(32.0f, 32.0f));
  ImGui::SetNextWindowSize(ImVec2(display.x - 64.0f, display.y - 64.0f));
  ImGui::SetNextWindowBgAlpha(0.0f);
  char name[32];
  // The page number in the name gives each page its own ImGui window, and so its own scroll
  // position in the child below.
  std::snprintf(name, sizeof name, "menu%d", page);
  ImGui::Begin(name, nullptr,
               ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoMove |
                   ImGuiWindowFlags_NoSavedSettings);
  ImGui::BeginGroup();
  DrawMenu();
  // Wraps the description at the width of the icon row: four 50-pixel buttons and the three gaps
  // between them, 224 pixels at a spacing of 8.
  ImGui::PushTextWrapPos(ImGui::GetCursorPosX() + 4.0f * kIconButton + 3.0f * style.ItemSpacing.x);
  ImGui::PushStyleColor(ImGuiCol_Text, sheet.textDesc());
  ImGui::TextUnformatted(Description(PageId(page)).c_str());
  ImGui::PopStyleColor();
  ImGui::PopTextWrapPos();
  ImGui::EndGroup();
  ImGui::SameLine(0.0f, 20.0f);
  ImGui::BeginChild("page", ImVec2(0.0f, 0.0f), false);
  // Scrolling runs on after a drag and slows by 1.2 each frame: a speed of 12 goes 12, 10, 8.3 and
  // so on, and no longer moves the page once it is down to 1.
  if (scrollVelocity > 1.0f || scrollVelocity < -1.0f) {
    ImGui::SetScrollY(ImGui::GetScrollY() + scrollVelocity);
  }
  scrollVelocity /= 1.2f;
  DrawPage();
  // GetScrollY answers for the current window, so it has to be read before EndChild.
  const float pageScroll = ImGui::GetScrollY();
  ImGui::EndChild();
  ImGui::End();
  if ((page == kPageSave || page == kPageLoad) && g_globalConfig) {
    g_globalConfig->bookmarkPosition = static_cast<uint32_t>(std::max(0.0f, pageScroll));
  }
  if (ImGui::GetMouseCursor() == ImGuiMouseCursor_Hand) RequestCursor(CMouseCursor::kHand);
}

bool CSystemConfig::Animate() {
  const int32_t d = counter;
  const int32_t left = kAnimationFrames - d;
  if (state == kOpening) {
    fade = static_cast<float>(left) / 30.0f;
    // The division by 465, which is 30 * 31 / 2, scales the sum to 0..1. With 30 animation frames,
    // d = 30 gives zoom 1.2 and fade 0, d = 15 about 1.05 and 0.5, and d = 0 gives 1 and 1, so the
    // movement starts fast and settles.
    zoom = 1.2f - static_cast<float>((d + 31) * left / 2) * 0.2f / 465.0f;
    if (--counter < 0) {
      state = kOpen;
      fade = 1.0f;
      zoom = 1.0f;
    }
  } else if (state == kClosing) {
    fade = 1.0f - static_cast<float>(left) / 30.0f;
    // The sum here starts small, so the shrinking gathers speed: with 30 frames, d = 30 gives zoom
    // 1, d = 15 about 0.95 and d = 0 gives 0.8 with fade 0.
    zoom = 1.0f - static_cast<float>((31 - d) * left / 2) * 0.2f / 465.0f;
    if (--counter < 0) {
      delete this;
      return false;
    }
  }
  return true;
}

// Only starts the countdown. The object is deleted by Animate in a later frame, so callers may go
// on using it after this call.
void CSystemConfig::StartClosing() {
  state = kClosing;
  counter = kAnimationFrames;
}

void CSystemConfig::ReadInput() {
  if (!GetWindowActiveFlag()) return;
  ImGuiIO& io = ImGui::GetIO();
  // The game's input is emptied while the screen holds ImGui: Escape and the pad's cancel come
  // through ImGui alone.
  const CInput* input = g_buttonHost.input;
  const bool blocked = input && input->blockFrames > 0;
  // A down duration of exactly 0 marks the frame in which the pad button went down, so holding it
  // does not count again.
  const bool cancel = ImGui::IsKeyPressed(kKeyEscape, true) ||
                      io.NavInputsDownDuration[ImGuiNavInput_Cancel] == 0.0f;
  if (!blocked && cancel && state == kOpen) {
    PlaySound(cancelSound);
    if (page != kPageSave && page != kPageLoad) StopTestVoice();
    StartClosing();
    PlaySound(closeSound);
  }

  // This frame's items are not built yet, so the hover comes from the previous frame. The sounds
  // play on the change from none to some; moving straight from one item to another stays silent.
  const bool hovered = ImGui::IsAnyItemHovered();
  if (hovered) RequestCursor(CMouseCursor::kHand);
  if (hovered && !hoveredBefore) PlaySound(overSound);
  hoveredBefore = hovered;
  const bool active = ImGui::IsAnyItemActive();
  if (active && !activeBefore) PlaySound(clickSound);
  activeBefore = active;

  if (ImGui::IsMouseDragging(ImGuiMouseButton_Left)) {
    RequestDragCursor(CMouseCursor::kDragHeld);
    // The mouse's movement since the last frame becomes the scroll speed: dragging up from 300 to
    // 288 gives 12 and moves the page down. lastMouseY is therefore updated after this, and also
    // without a drag, so a new drag does not start with a jump.
    scrollVelocity = lastMouseY - io.MousePos.y;
  } else {
    RequestDragCursor(CMouseCursor::kDragOpen);
  }
  lastMouseY = io.MousePos.y;
}

void CSystemConfig::SwitchPage(int32_t newPage) {
  new CSuperTransition(static_cast<int32_t>(kPageTransitionFrames), 255, false, "");
  // DrawMenu runs before the description and DrawPage, so the new page's content already appears
  // in this frame.
  page = newPage;
}

void CSystemConfig::DrawMenu() {
  const ImVec2 menuSize(kMenuWidth, kMenuHeight);
  struct Entry {
    const char* icon;
    const char* id;
    int32_t page;
  };
  // The save and load pages have a menu of their own, filled only while a story runs with its menu
  // enabled; other pages, help included, list the settings.
  if (page == kPageSave || page == kPageLoad) {
    const CSystemHost* story = SystemStory();
    if (story && story->IsMenuEnabled()) {
      for (const Entry& entry : {Entry{"\uE161", "saveSettings", kPageSave},
                                 Entry{"\uE169", "loadSettings", kPageLoad}}) {
        const bool pressed =
            MenuButton(Label(entry.icon, entry.id).c_str(), menuSize, page == entry.page);
        KitImGuiNoteItem(entry.id);
        if (pressed) SwitchPage(entry.page);
      }
    }
  } else {
    for (const Entry& entry :
         {Entry{"\uE8B8", "systemSettings", kPageSystem},
          Entry{"\uE0D8", "textSettings", kPageText}, Entry{"\uE323", "inputSettings", kPageInput},
          Entry{"\uE049", "soundSettings", kPageSound},
          Entry{"\uE8F9", "otherSettings", kPageOther}}) {
      const bool pressed =
          MenuButton(Label(entry.icon, entry.id).c_str(), menuSize, page == entry.page);
      KitImGuiNoteItem(entry.id);
      if (pressed) SwitchPage(entry.page);
    }
  }
  const ImVec2 iconSize(kIconButton, kIconButton);
  if (ImGui::Button("\uE887", iconSize)) SwitchPage(kPageHelp);
  KitImGuiNoteItem("help");
  ImGui::SameLine();
  if (ImGui::Button("\uE8AC", iconSize)) {
    PlaySound(okSound);
    // No pointer is kept: Update and Draw find the dialog by its task kind.
    new CDialogManager(kDialogExit, 0, "");
  }
  KitImGuiNoteItem("quit");
  ImGui::SameLine();
  if (ImGui::Button("\uE88A", iconSize)) {
    PlaySound(okSound);
    new CDialogManager(kDialogTitle, 0, "");
  }
  KitImGuiNoteItem("title");
  ImGui::SameLine();
  if (ImGui::Button("\uE042", iconSize)) {
    if (page != kPageSave && page != kPageLoad) StopTestVoice();
    StartClosing();
    PlaySound(closeSound);
    PlaySound(cancelSound);
  }
  KitImGuiNoteItem("back");
}

void CSystemConfig::DrawPage() {
  switch (page) {
    case kPageSystem:
      DrawSystemPage();
      break;
    case kPageText:
      DrawTextPage();
      break;
    case kPageInput:
      DrawInputPage();
      break;
    case kPageSound:
      DrawSoundPage();
      break;
    case kPageOther:
      DrawOtherPage();
      break;
    case kPageHelp:
      DrawHelpPage();
      break;
    case kPageSave:
    case kPageLoad:
      DrawSaveLoadPage();
      break;
    default:
      break;
  }
}

void CSystemConfig::Draw() {
  const int32_t x = DrawOffsetX();
  const int32_t y = DrawOffsetY();
  const float backdropAlpha = backdrop.w * fade;
  if (backdropAlpha > 0.0f) {
    SetBlendMode(0, static_cast<int32_t>(std::min(backdropAlpha, 1.0f) * 255.0f));
    DrawBox(x, y, x + screen.width, y + screen.height,
            GetColor(static_cast<int>(backdrop.x * 255.0f), static_cast<int>(backdrop.y * 255.0f),
                     static_cast<int>(backdrop.z * 255.0f)),
            1);
  }
  if (background.loaded) {
    SetDrawBright(static_cast<int>(backgroundTint.x * 255.0f),
                  static_cast<int>(backgroundTint.y * 255.0f),
                  static_cast<int>(backgroundTint.z * 255.0f));
    background.Draw(backgroundX, backgroundY, 0,
                    static_cast<int32_t>(std::clamp(backgroundTint.w * fade, 0.0f, 1.0f) * 255.0f));
    // Brightness is a global drawing state, so it is put back lest the tint colour whatever is
    // drawn next.
    SetDrawBright(255, 255, 255);
  }
  if (HasTaskOfKind(CDialogManager::kKind)) {
    screen.Draw(0, 0, 0, 255);
    return;
  }
  if (!imguiBuilt) return;
  const ImGuiContext* context = ImGui::GetCurrentContext();
  // An ImGui frame is rendered once at most, and a further Draw reuses the picture. Rendering
  // while closing would replace it with an empty one, as Update builds no window then.
  if (state != kClosing && ImGuiBackendInFrame() &&
      context->FrameCountRendered != context->FrameCount) {
    const int previous = GetDrawScreen();
    SetDrawScreen(screen.graph);
    ClearDrawScreen();
    // ImGui draws in plain alpha behind the blend cache.
    SetDrawBlendMode(kBlendAlpha, 255);
    ImGuiBackendRenderFrame();
    // The blend mode was changed without the cache knowing; forgetting it keeps a later
    // SetBlendMode from relying on a stale mode.
    ForgetBlendCache();
    SetDrawScreen(previous);
  }
  if (state == kOpen) {
    screen.Draw(0, 0, 0, 255);
  } else {
    screen.DrawScaled(0.0f, 0.0f, zoom, zoom, fade, true);
  }
}
