// The story's layers as the frame and layer benchmarks set them up: pictures written into a
// headless game's data folder, layers loaded into the host's slots, and the heavy dressing (a
// Gauss-blurred work surface on one layer, a counter on another, the glass over the story).
#pragma once

#include <png.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "adv/adv_script.h"
#include "adv/effects/synesthesia_glass.h"
#include "adv/layers/adv_layer.h"
#include "base/files/folders.h"
#include "base/task.h"
#include "display/curve_table.h"
#include "headless_game.h"
#include "settings/global_config.h"

// The main screen the story's benchmarks run at.
inline constexpr int kStoryWidth = 1280;
inline constexpr int kStoryHeight = 720;

// A straight RGBA PNG from a colour function of (x, y) writing four bytes.
template <typename Colour>
bool WritePicture(const std::filesystem::path& path, int width, int height, Colour colour) {
  std::vector<png_byte> pixels(static_cast<size_t>(width) * height * 4);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) colour(x, y, &pixels[(static_cast<size_t>(y) * width + x) * 4]);
  }
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(width);
  image.height = static_cast<png_uint_32>(height);
  image.format = PNG_FORMAT_RGBA;
  std::filesystem::create_directories(path.parent_path());
  return png_image_write_to_file(&image, path.c_str(), 0, pixels.data(), 0, nullptr) != 0;
}

// The game's data folder (game.folder/data) made the one pictures are loaded from, and the
// story's script host over the main object with its camera reset.
inline CAdvScript& OpenLayerHost(HeadlessGame& game) {
  std::filesystem::create_directories(game.folder / "data");
  g_dataFolder = (game.folder / "data").string() + "/";
  CreateCurveTable();
  if (game.main->script == nullptr) game.main->script = new CAdvScript();
  game.main->ResetCamera();
  return *game.main->script;
}

// The counters' ten-cell digit strip, written once into the data folder; returns its name.
inline std::string WriteDigits(const HeadlessGame& game) {
  const std::string name = "digits.png";
  const std::filesystem::path path = game.folder / "data" / name;
  if (!std::filesystem::exists(path)) {
    WritePicture(path, 200, 24, [](int x, int, png_byte* p) {
      p[0] = p[1] = p[2] = 255;
      p[3] = static_cast<png_byte>(x % 20 < 16 ? 255 : 0);
    });
  }
  return name;
}

// Layer `blurred` draws through its work surface with the Gauss filter on; layer `counted` shows
// a six-figure counter.
inline void DressHeavy(HeadlessGame& game, CAdvScript& host, int32_t blurred, int32_t counted) {
  CAdvLayer& a = *host.GetLayer(blurred);
  a.EnsureScreenSurface();
  a.filterBits = 0x1;
  a.gaussStrength = 1.5f;
  CAdvLayer& b = *host.GetLayer(counted);
  b.counters[0].figure.Load(10, WriteDigits(game));
  b.counters[0].figure.SetValue(123456);
}

// The glass over the story at effect mode 3, the whole two-colour wave.
inline void OpenGlass(CAdvScript& host) {
  g_globalConfig->effectMode = 3;
  host.OpenSynesthesiaGlass();
}

// Moves layer n back and forth between (x, y) and 100 dots left of it, sixty frames each way.
inline void Glide(CAdvScript& host, int32_t n, int64_t frame, float x, float y) {
  if (frame % 60 == 0) host.GetLayer(n)->MoveTo(frame % 120 == 0 ? x : x - 100.0f, y, 60, 2);
}

// Releases layers 0..count-1, the glass and its trace lines, and lets the task system free them.
inline void CloseLayers(CAdvScript& host, int32_t count) {
  for (int32_t n = 0; n < count; ++n) host.ReleaseLayer(n);
  host.CloseSynesthesiaGlass();
  DeleteTasksOfKind(kGlassEffectKind);
  FlushDeletedTasks();
  FlushDeletedTasks();
}
