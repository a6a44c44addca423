// Arbitrary bytes as a style XML file: the sheet is loaded from them, copied into ImGui's style,
// and a frame with a window, a modal popup and a few widgets is laid out and drawn with it.
#include "system/style/style_sheet.h"

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "base/log.h"

namespace {

// Writes each input to one file per process, loads a new StyleSheet from it, checks some sizes,
// then applies it and draws a frame. The ImGui context is made on the first call and kept, so
// widget state carries over between inputs. Apply has to come before Frame for the frame to use
// the new style.
void Frame() {
  ImGuiIO& io = ImGui::GetIO();
  io.DisplaySize = ImVec2(640.0f, 480.0f);
  io.DeltaTime = 1.0f / 60.0f;
  io.MousePos = ImVec2(100.0f, 100.0f);
  ImGui::NewFrame();
  ImGui::SetNextWindowPos(ImVec2(10.0f, 10.0f));
  ImGui::SetNextWindowSize(ImVec2(300.0f, 200.0f));
  ImGui::Begin("window", nullptr, ImGuiWindowFlags_NoSavedSettings);
  ImGui::Text("text");
  ImGui::Button("button");
  static float value = 0.5f;
  ImGui::SliderFloat("slider", &value, 0.0f, 1.0f);
  static bool check = true;
  ImGui::Checkbox("check", &check);
  ImGui::Indent();
  // Taller than the 200 high window, so the window has to scroll.
  ImGui::BeginChild("child", ImVec2(0.0f, 300.0f), true);
  for (int i = 0; i < 20; ++i) ImGui::Selectable("line");
  ImGui::EndChild();
  ImGui::Unindent();
  ImGui::OpenPopup("popup");
  if (ImGui::BeginPopupModal("popup", nullptr, ImGuiWindowFlags_AlwaysAutoResize)) {
    ImGui::Text("question");
    ImGui::EndPopup();
  }
  ImGui::End();
  ImGui::Render();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string path = [] {
    ImGui::CreateContext();
    // Without a name ImGui writes no settings file.
    ImGui::GetIO().IniFilename = nullptr;
    unsigned char* pixels = nullptr;
    int width = 0, height = 0;
    // Asking for the pixels builds the font atlas, which must exist before NewFrame.
    ImGui::GetIO().Fonts->GetTexDataAsAlpha8(&pixels, &width, &height);
    return "/tmp/kuv_fuzz_style_" + std::to_string(getpid()) + ".xml";
  }();
  // Registered after path is built, so at exit it runs before path is destroyed.
  static const bool cleanUp = std::atexit([] { std::remove(path.c_str()); }) == 0;
  (void)cleanUp;
  // The temporary stream closes at the end of this statement, so Load finds the whole file.
  std::ofstream(path, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  StyleSheet sheet;
  sheet.Load(path.c_str());
  for (const float StyleSheet::*size : {&StyleSheet::windowPaddingX, &StyleSheet::frameRounding,
                                        &StyleSheet::scrollbarSize, &StyleSheet::childBorderSize}) {
    // The negated form makes a NaN fail too.
    if (!(sheet.*size >= 0.0f && sheet.*size <= kStyleSizeLimit)) std::abort();
  }
  sheet.Apply();
  Frame();
  g_pendingLogText.clear();
  return 0;
}
