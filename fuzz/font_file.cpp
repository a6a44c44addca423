// Arbitrary bytes as a font file the game ships for ImGui: read as the engine reads it, checked,
// and when the check lets it through, added to ImGui's atlas with the engine's Japanese and
// English glyph ranges and built (by FreeType, as the engine builds it). The check must refuse
// every file the atlas cannot take; a file it passes must build without a fault.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/start_up.h"
#include "base/log.h"
#include "io/imgui_backend.h"
#include "kit/font.h"
#include "scratch_folder.h"

namespace {

struct Stage {
  std::string path;
  Stage() {
    const std::string folder = FuzzScratchFolder("font");
    std::filesystem::create_directories(folder);
    path = folder + "font.ttf";
    ImGui::CreateContext();
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Stage* stage = new Stage();
  g_pendingLogText.clear();
  std::ofstream(stage->path, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  ImFontAtlas& atlas = *ImGui::GetIO().Fonts;
  atlas.Clear();
  // As the engine asks for its font.
  ImFontConfig config;
  config.OversampleH = 1;
  config.OversampleV = 1;
  config.GlyphExtraSpacing.x = 1.0f;
  if (ImGuiBackendAddFontFile(stage->path.c_str(), 20.0f, &config, JapaneseEnglishGlyphRanges())) {
    if (atlas.Build()) {
      unsigned char* pixels = nullptr;
      int width = 0, height = 0;
      atlas.GetTexDataAsAlpha8(&pixels, &width, &height);
      if (!pixels || width <= 0 || height <= 0) std::abort();
    }
  }
  atlas.Clear();
  g_pendingLogText.clear();
  return 0;
}
