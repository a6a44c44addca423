// The least the main object needs of surfaces until the real ones are built.
#include "display/surface.h"

#include "base/files/folders.h"
#include "base/files/path_utils.h"
#include "base/files/resource_lookup.h"
#include "base/log.h"
#include "display/blend_mode.h"
#include "kit/draw.h"
#include "kit/graph.h"
#include "kit/window.h"
#include "settings/global_config.h"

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

bool CSurface::Load(bool, bool, bool prefixDataFolder, const std::string& fileName) {
  Release();
  if (fileName.empty()) return false;
  std::string path = prefixDataFolder ? g_dataFolder + fileName : fileName;
  StringToLower(path);
  const std::string resolved = GetImageCache(path);
  if (resolved.empty()) {
    LogError("%sが見つかりません", fileName.c_str());
    return false;
  }
  SetUsePremulAlphaConvertLoad(true);
  graph = LoadGraph(resolved.c_str());
  if (graph == -1) {
    LogError("CSurface::\"%s\" File not found ", resolved.c_str());
    return false;
  }
  name = resolved;
  TakeSize();
  loaded = true;
  return true;
}

void CSurface::Release() {
  if (graph != -1) DeleteGraph(graph);
  graph = -1;
  loaded = false;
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

void CSurface::Draw(int32_t x, int32_t y, int32_t kind, int32_t alpha, float scaleX, float scaleY) {
  if (graph == -1 || scaleX == 0.0f || scaleY == 0.0f || alpha <= 0) return;
  SetBlendMode(kind, alpha);
  if (scaleX == 100.0f && scaleY == 100.0f) {
    DrawGraph(x + DrawOffsetX(), y + DrawOffsetY(), graph, 1);
    return;
  }
  const int32_t sw = static_cast<int32_t>(width * scaleX / 100.0f);
  const int32_t sh = static_cast<int32_t>(height * scaleY / 100.0f);
  const int32_t left = x + centerX - sw / 2 + DrawOffsetX();
  const int32_t top = y + centerY - sh / 2 + DrawOffsetY();
  DrawExtendGraph(left, top, left + sw + 1, top + sh + 1, graph, 1);
}

int PresentScreen(int32_t mainScreen, int32_t screenWidth, int32_t screenHeight) {
  SetDrawScreen(DX_SCREEN_BACK);
  if (g_blendKind != 0 || g_blendAlpha != 255) {
    SetDrawBlendMode(kBlendPremulAlpha, 255);
    g_blendKind = 0;
    g_blendAlpha = 255;
  }
  const float scale = g_globalConfig ? g_globalConfig->presentScale : 1.0f;
  const int32_t x = g_globalConfig ? g_globalConfig->presentOffsetX : 0;
  const int32_t y = g_globalConfig ? g_globalConfig->presentOffsetY : 0;
  DrawExtendGraph(x, y, x + static_cast<int>(screenWidth * scale),
                  y + static_cast<int>(screenHeight * scale), mainScreen, 0);
  SetDrawScreen(mainScreen);
  return ScreenFlip();
}
