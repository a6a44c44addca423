#include "display/mask/mask.h"

#include <cmath>

#include "base/files/folders.h"
#include "base/files/resource_lookup.h"
#include "base/float_to_int.h"
#include "base/log.h"
#include "base/sine_table.h"
#include "display/blend_mode.h"
#include "display/curve_table.h"
#include "display/mask/draw_bright.h"
#include "display/screen_host.h"
#include "display/surface.h"
#include "kit/draw.h"
#include "kit/graph.h"
#include "kit/mask.h"

int32_t g_maskScreenUsers = 0;

namespace {

// The mask's screen position: its position turned and zoomed through the camera, moved by the
// screen transform, then by the track offsets.
void ProjectPosition(const CMask& mask, float* x, float* y) {
  const ScreenCamera camera = CurrentScreenCamera();
  const float angle = camera.angle * 6.2831855f / 360.0f;
  const float c = CosineLookup(angle);
  const float s = SineLookup(angle);
  const float cameraX = static_cast<float>(TruncateToInt(camera.x + camera.shakeX, kDrawLimit));
  const float cameraY = static_cast<float>(TruncateToInt(camera.y + camera.shakeY, kDrawLimit));
  float sx = static_cast<float>(TruncateToInt(camera.screenX, kDrawLimit)) +
             ((c * mask.positionX - s * mask.positionY - cameraX) * camera.zoomX *
                  (1.0f + camera.zoomShakeX) +
              static_cast<float>(camera.centreX));
  float sy = static_cast<float>(TruncateToInt(camera.screenY, kDrawLimit)) +
             ((s * mask.positionX + c * mask.positionY - cameraY) * camera.zoomY *
                  (1.0f + camera.zoomShakeY) +
              static_cast<float>(camera.centreY));
  if (ScreenAxisMode()) {
    sx -= static_cast<float>(mask.halfWidth);
    sy -= static_cast<float>(mask.halfHeight);
  }
  *x = static_cast<float>(TruncateToInt(sx, kDrawLimit)) + mask.offsetX;
  *y = static_cast<float>(TruncateToInt(sy, kDrawLimit)) + mask.offsetY;
}

void FillWhite(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  SetBlendMode(0, 255);
  DrawBox(x1, y1, x2, y2, GetColor(255, 255, 255), 1);
}

// White where the picture at (x, y) leaves the screen uncovered: a strip at the left or right
// and one at the top or bottom.
void FillUncoveredBorder(int32_t x, int32_t y) {
  int32_t w = 0, h = 0;
  LogicalScreenSize(&w, &h);
  const int32_t ox = DrawOffsetX();
  const int32_t oy = DrawOffsetY();
  if (x > 0) FillWhite(ox, oy, x + ox, h + oy);
  if (x < 0) FillWhite(w + x + ox, oy, w + ox, h + oy);
  if (y > 0) FillWhite(ox, oy, w + ox, y + oy);
  if (y < 0) FillWhite(ox, h + y + oy, w + ox, h + oy);
}

}  // namespace

CMask::~CMask() {
  FreeCurveSlot(xTrack.slot);
  FreeCurveSlot(yTrack.slot);
  if (loaded && graph != -1) DeleteGraph(graph);
  if (maskSurface) {
    delete maskSurface;
    maskSurface = nullptr;
    if (--g_maskScreenUsers == 0) DeleteMaskScreen();
  }
}

void CMask::ReleasePicture() {
  if (!loaded) return;
  if (graph != -1) DeleteGraph(graph);
  graph = -1;
  loaded = false;
}

bool CMask::Load(const std::string& newName) {
  ReleasePicture();
  if (newName.empty()) return false;
  // A name found nowhere is not handed to the loader, which would log it without a name.
  const std::string path = GetImageCache(WithDataFolder(newName));
  graph = path.empty() ? -1 : LoadBlendGraph(path.c_str());
  if (graph == -1) {
    LogError("マスクデータのロードに失敗しました [%s]", newName.c_str());
    return false;
  }
  loaded = true;
  name = newName;
  int width = 0, height = 0;
  GetGraphSize(graph, &width, &height);
  halfWidth = width / 2;
  halfHeight = height / 2;
  if (!maskSurface) {
    if (g_maskScreenUsers == 0) CreateMaskScreen();
    ++g_maskScreenUsers;
    int32_t screenWidth = 0, screenHeight = 0;
    LogicalScreenSize(&screenWidth, &screenHeight);
    maskSurface = new CSurface();
    maskSurface->CreateScreen(screenWidth, screenHeight);
  }
  return true;
}

void CMask::SetPosition(float x, float y) {
  positionX = x;
  positionY = y;
  offsetX = 0.0f;
  offsetY = 0.0f;
  for (CurveTrack* track : {&xTrack, &yTrack}) {
    track->points.clear();
    FreeCurveSlot(track->slot);
    track->slot = -1;
  }
}

void CMask::Draw(const CSurface& source, int32_t kind) {
  if (!loaded || graph == -1 || !maskSurface) return;
  float x = 0.0f, y = 0.0f;
  ProjectPosition(*this, &x, &y);
  const int32_t ix = TruncateToInt(x, kDrawLimit);
  const int32_t iy = TruncateToInt(y, kDrawLimit);
  SetDrawBrightCached(1.0f, 1.0f, 1.0f);

  // The mask screen: cleared, the uncovered border white, the picture at its place.
  SetBlendMode(0, 255);
  maskSurface->savedDrawScreen = GetDrawScreen();
  // A mask surface the kit cannot draw on (a screen of no size, or one the kit has dropped)
  // gives no mask, and the clear below must not reach the screen being drawn.
  if (SetDrawScreen(maskSurface->graph) != 0) return;
  ClearDrawScreen();
  if (fillBorder == 1) FillUncoveredBorder(ix, iy);
  DrawGraph(ix, iy, graph, 1);
  SetDrawScreen(maskSurface->savedDrawScreen);

  SetUseMaskScreenFlag(1);
  SetMaskReverseEffectFlag(invert == 0);
  SetMaskScreenGraph(maskSurface->graph);
  SetBlendMode(kind, 255);
  DrawGraph(0, 0, source.graph, 1);
  SetUseMaskScreenFlag(0);
  SetMaskReverseEffectFlag(0);
}
