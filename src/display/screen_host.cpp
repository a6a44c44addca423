/*
 * Answers each question by reading through g_screenHost at the time of the call, so a changed
 * value is seen at once, and falls back to a fixed or kit-supplied default where the pointer is
 * null.
 */
#include "display/screen_host.h"

#include "kit/graph.h"

ScreenHost g_screenHost;

ScreenCamera CurrentScreenCamera() {
  return g_screenHost.camera ? g_screenHost.camera() : ScreenCamera();
}

bool ScreenAxisMode() {
  return g_screenHost.axisMode == nullptr || *g_screenHost.axisMode != 0;
}

void LogicalScreenSize(int32_t* width, int32_t* height) {
  // Width and height come from one source: with either pointer null both are the back buffer's.
  if (g_screenHost.screenWidth && g_screenHost.screenHeight) {
    *width = *g_screenHost.screenWidth;
    *height = *g_screenHost.screenHeight;
    return;
  }
  int w = 0, h = 0;
  GetGraphSize(DX_SCREEN_BACK, &w, &h);
  *width = w;
  *height = h;
}

uint32_t ScreenBackgroundColour() {
  return g_screenHost.backgroundColour ? *g_screenHost.backgroundColour : 0u;
}

int ScreenMainScreen() {
  return g_screenHost.mainScreen ? *g_screenHost.mainScreen : GetDrawScreen();
}
