#include "system/extras/system_bgm_mode.h"

#include <tinyxml.h>

#include <utility>

#include "base/files/folders.h"
#include "base/files/xml_load.h"
#include "base/log.h"
#include "io/imgui_backend.h"
#include "kit/imgui_items.h"
#include "kit/sound.h"
#include "settings/default_settings.h"
#include "system/extras/imgui_screen_picture.h"

namespace {

}  // namespace

int32_t MeasureBgmLength(const std::string& file) {
  CSound sound;
  if (!sound.Load(file)) return 0;
  const int64_t milliseconds = GetSoundTotalTime(sound.handle);
  return milliseconds > 0 ? static_cast<int32_t>(milliseconds / 1000) : 0;
}

CSystemBGMMode::CSystemBGMMode() : Task(kPriority) {
  kind = kKind;
  screen.CreateScreen(ImGuiScreenWidth(), ImGuiScreenHeight());
  const std::string name = g_defaultSettings ? g_defaultSettings->bgmFile : std::string();
  const std::string path = WithDataFolder(name);
  TiXmlDocument document;
  BgmModeFile file;
  if (name.empty() || !LoadXmlDocument(document, path.c_str()) ||
      !ReadBgmModeFile(document, g_defaultSettings->bgmFolder, &file)) {
    LogError("%s 読み込みに失敗しました", path.c_str());
    return;
  }
  styleLoaded = true;
  style.Load(path.c_str());
  feedback.over.Load(file.overSound);
  feedback.click.Load(file.clickSound);
  LoadList(std::move(file));
}

CSystemBGMMode::~CSystemBGMMode() = default;

void CSystemBGMMode::LoadList(BgmModeFile file) {
  player.defaultCover = std::move(file.defaultCover);
  player.entries = std::move(file.entries);
  for (BgmEntry& entry : player.entries) {
    entry.length = entry.title.empty() ? 0 : MeasureBgmLength(entry.file);
  }
}

void CSystemBGMMode::Animate() {
  if (state != kOpening) return;
  const int32_t k = kOpeningFrames - countdown;
  alpha = static_cast<float>(k) / 30.0f;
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
  StepBgmPlayer(player);
  if (!ImGuiBackendInFrame()) return;
  imguiBuilt = true;
  BeginImGuiScreenFrame(styleLoaded ? &style : nullptr, feedback, frameCounter);

  const float width = static_cast<float>(ImGuiScreenWidth());
  ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 0.0f);
  if (player.windowOpen) {
    DrawBgmPlayerWindow(player, width);
  } else {
    DrawIcon(width);
  }
  ImGui::PopStyleVar();
}

void CSystemBGMMode::Draw() {
  if (imguiBuilt) RenderImGuiFrameInto(screen);
  DrawImGuiScreenPicture(screen, state == kOpen, scale, alpha);
}
