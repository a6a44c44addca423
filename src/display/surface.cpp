// Surfaces: loading images and movies, screens, captures, the alpha query and presenting.
#include "display/surface.h"

#include <algorithm>

#include "base/cleared_screen.h"
#include "base/files/folders.h"
#include "base/files/path_utils.h"
#include "base/files/resource_lookup.h"
#include "base/log.h"
#include "base/named_notices.h"
#include "display/blend_mode.h"
#include "kit/draw.h"
#include "kit/graph.h"
#include "kit/movie.h"
#include "kit/soft_image.h"
#include "kit/window.h"
#include "settings/global_config.h"

NamedNotices& MissingPictureNotices() {
  static NamedNotices notices("missing pictures");
  return notices;
}

NamedNotices& BrokenPictureNotices() {
  static NamedNotices notices("pictures that did not load");
  return notices;
}

int32_t DrawOffsetX() {
  return g_globalConfig ? g_globalConfig->drawOffsetX : 0;
}

int32_t DrawOffsetY() {
  return g_globalConfig ? g_globalConfig->drawOffsetY : 0;
}

CSurface::~CSurface() {
  Release();
}

void CSurface::TakeSize() {
  if (GetGraphSize(graph, &width, &height) != 0) width = height = 1;
  centerX = width / 2;
  centerY = height / 2;
}

bool CSurface::Load(bool rightHalfAlpha, bool loop, bool prefixDataFolder,
                    const std::string& fileName) {
  Release();
  // Once the game is ending no picture loads, and nothing is looked up or logged.
  if (fileName.empty() || PictureLoadsStopped()) return false;
  std::string path = prefixDataFolder ? WithDataFolder(fileName) : fileName;
  StringToLower(path);
  const std::string resolved = GetImageCache(path);
  if (resolved.empty()) {
    // Looked for again at every load, so a picture that appears later loads; said once a name.
    if (MissingPictureNotices().First(fileName)) LogError("%sが見つかりません", fileName.c_str());
    return false;
  }
  SetTransColor(0, 255, 0);
  SetUseTransColor(false);
  SetMovieRightImageAlphaFlag(rightHalfAlpha || resolved.find("(a)") != std::string::npos);
  SetUsePremulAlphaConvertLoad(true);
  graph = LoadGraph(resolved.c_str());
  if (graph == -1) {
    // The kit has logged why the file did not load, unless the game is ending; both lines are
    // said once a name.
    if (!PictureLoadsStopped() && BrokenPictureNotices().First(resolved)) {
      LogError("CSurface::\"%s\" File not found ", resolved.c_str());
    }
    return false;
  }
  name = resolved;
  TakeSize();
  // The test looks anywhere in the path, so "x.ogv.png" counts as a movie; the movie calls on an
  // image graph fail quietly.
  if (resolved.find(".ogv") != std::string::npos || resolved.find(".mpg") != std::string::npos) {
    StartMovie(loop);
  }
  loaded = true;
  return true;
}

void CSurface::StartMovie(bool loop) {
  PlayMovieToGraph(graph, loop ? kMoviePlayLoop : kMoviePlayBackground);
  const bool mute = g_globalConfig && g_globalConfig->masterMute;
  const int32_t volume = g_globalConfig ? g_globalConfig->masterVolume : 100;
  ChangeMovieVolumeToGraph(static_cast<int>((mute ? 0 : volume) / 100.0 * 255), graph);
  // A graph that is no movie reports -1 frames; nobody counts on a negative frame count.
  const int frames = GetMovieTotalFrameToGraph(graph);
  movieFrames = frames > 0 ? frames : 0;
  movie = true;
}

void CSurface::Release() {
  if (graph != -1) {
    PauseMovieToGraph(graph);
    DeleteGraph(graph);
  }
  graph = -1;
  if (softImage != -1) DeleteSoftImage(softImage);
  softImage = -1;
  softImageFailed_ = false;
  loaded = false;
  movie = false;
  movieFrames = 0;
}

int32_t CSurface::GetPixelAlpha(int32_t x, int32_t y) {
  if (!loaded) return 0;
  if (softImage == -1) {
    if (softImageFailed_ || name.empty()) return 0;
    softImage = LoadSoftImage(name.c_str());
    if (softImage == -1) {
      softImageFailed_ = true;
      return 0;
    }
  }
  int r = 0, g = 0, b = 0, a = 0;
  if (GetPixelSoftImage(softImage, x, y, &r, &g, &b, &a) != 0) return 0;
  return a;
}

void CSurface::CreateScreen(int32_t screenWidth, int32_t screenHeight) {
  Release();
  graph = MakeClearedScreen(screenWidth, screenHeight);
  TakeSize();
  loaded = true;
}

void CSurface::CaptureScreen() {
  Release();
  int screenWidth = 0;
  int screenHeight = 0;
  if (GetGraphSize(GetDrawScreen(), &screenWidth, &screenHeight) != 0) return;
  const int32_t x = DrawOffsetX();
  const int32_t y = DrawOffsetY();
  const int32_t w = screenWidth - x;
  const int32_t h = screenHeight;
  graph = MakeGraph(w, h);
  if (graph == -1) return;
  GetDrawScreenGraph(x, y, x + w, y + h, graph);
  TakeSize();
  loaded = true;
}

void CSurface::SetMovieSpeed(float rate) {
  if (graph != -1) SetPlaySpeedRateMovieToGraph(graph, static_cast<double>(rate));
}

int PresentScreen(int32_t mainScreen, int32_t screenWidth, int32_t screenHeight, int32_t shiftX,
                  int32_t shiftY) {
  SetDrawScreen(DX_SCREEN_BACK);
  // Without this the strip a moved screen uncovers would keep the last frame's picture.
  if (shiftX != 0 || shiftY != 0) ClearDrawScreen();
  if (g_blendKind != 0 || g_blendAlpha != 255) {
    SetDrawBlendMode(kBlendPremulAlpha, 255);
    g_blendKind = 0;
    g_blendAlpha = 255;
  }
  const float scale = g_globalConfig ? g_globalConfig->presentScale : 1.0f;
  // A shift past the screen's size shows nothing of it either; the bound keeps the sums small.
  const int32_t width = std::max(screenWidth, 0);
  const int32_t height = std::max(screenHeight, 0);
  shiftX = std::clamp(shiftX, -width, width);
  shiftY = std::clamp(shiftY, -height, height);
  const int32_t x = (g_globalConfig ? g_globalConfig->presentOffsetX : 0) +
                    static_cast<int32_t>(static_cast<float>(shiftX) * scale);
  const int32_t y = (g_globalConfig ? g_globalConfig->presentOffsetY : 0) +
                    static_cast<int32_t>(static_cast<float>(shiftY) * scale);
  const int32_t right = x + static_cast<int>(screenWidth * scale);
  const int32_t bottom = y + static_cast<int>(screenHeight * scale);
  int graphWidth = 0, graphHeight = 0;
  GetGraphSize(mainScreen, &graphWidth, &graphHeight);
  if (right - x == graphWidth && bottom - y == graphHeight) {
    // Unscaled, the same picture comes from a plain copy, which the kit redraws only where the
    // main screen changed since the last frame.
    DrawGraph(x, y, mainScreen, 0);
  } else {
    DrawExtendGraph(x, y, right, bottom, mainScreen, 0);
  }
  SetDrawScreen(mainScreen);
  return ScreenFlip();
}
