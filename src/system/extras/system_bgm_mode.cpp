/*
 * Runs the music room as a task: the constructor reads the tracks and the style, Update advances
 * the fade and the player and builds the ImGui windows, and Draw renders them into the room's own
 * screen and shows it. A frame holds either the player window or the note button, chosen by
 * player.windowOpen. Draw relies on the imguiBuilt flag that Update sets before it.
 */
#include "system/extras/system_bgm_mode.h"

#include <string>
#include <utility>

#include "io/imgui_backend.h"
#include "kit/imgui_items.h"
#include "system/extras/imgui_screen_picture.h"

CSystemBGMMode::CSystemBGMMode() : Task(kPriority) {
  kind = kKind;
  screen.CreateScreen(ImGuiScreenWidth(), ImGuiScreenHeight());
  BgmModeFile file;
  std::string path;
  if (!LoadBgmModeFile(&file, &path)) return;
  styleLoaded = true;
  style.Load(path.c_str());
  feedback.over.Load(file.overSound);
  feedback.click.Load(file.clickSound);
  LoadList(std::move(file));
}

CSystemBGMMode::~CSystemBGMMode() = default;

void CSystemBGMMode::LoadList(BgmModeFile file) {
  FillBgmPlayer(player, std::move(file));
}

void CSystemBGMMode::Animate() {
  if (state != kOpening) return;
  const int32_t k = kOpeningFrames - countdown;
  alpha = static_cast<float>(k) / 30.0f;
  // The slide slows as it ends: k 1 gives 200 - 30 * 200 / 465, about 187, and k 30 gives 465 /
  // 465, so 0. The halving is exact, since one of 61 - k and k is even.
  iconOffset = 200.0f - static_cast<float>((61 - k) * k / 2) * 200.0f / 465.0f;
  if (--countdown < 0) {
    state = kOpen;
    alpha = 1.0f;
    scale = 1.0f;
  }
}

void CSystemBGMMode::DrawIcon(float screenWidth) {
  ImGui::SetNextWindowPos(ImVec2(screenWidth - 100.0f + iconOffset, 30.0f));
  ImGui::SetNextWindowBgAlpha(0.0f);
  ImGui::Begin("BGMIcon", &iconShown,
               ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoMove |
                   ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoCollapse |
                   ImGuiWindowFlags_AlwaysAutoResize);
  const bool pressed = ImGui::Button("\uE405", ImVec2(0.0f, 65.0f));
  KitImGuiNoteItem("bgm_icon");
  ImGui::End();
  if (pressed) {
    player.windowOpen = true;
    state = kOpening;
    frameCounter = 0;
    countdown = kOpeningFrames;
  }
}

void CSystemBGMMode::Update() {
  imguiBuilt = false;
  Animate();
  // Stepped before the ImGui check, so the player advances even in a frame without windows.
  StepBgmPlayer(player);
  if (!ImGuiBackendInFrame()) return;
  imguiBuilt = true;
  BeginImGuiScreenFrame(styleLoaded ? &style : nullptr, feedback, frameCounter);

  const float width = static_cast<float>(ImGuiScreenWidth());
  ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 0.0f);
  if (player.windowOpen) {
    DrawBgmPlayerWindow(player, "BGM PLAYER", ImVec2(width - 700.0f, 50.0f));
  } else {
    DrawIcon(width);
  }
  ImGui::PopStyleVar();
}

void CSystemBGMMode::Draw() {
  if (imguiBuilt) RenderImGuiFrameInto(screen);
  DrawImGuiScreenPicture(screen, state == kOpen, scale, alpha);
}
