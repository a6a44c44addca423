/*
 * Hands the kit new brightness levels when any factor differs from the cached one; going from 1.0
 * to 1.5 counts, though both give level 255.
 */
#include "display/mask/draw_bright.h"

#include "base/float_to_int.h"
#include "kit/draw.h"

float g_drawBright[3] = {1.0f, 1.0f, 1.0f};

void SetDrawBrightCached(float red, float green, float blue) {
  if (g_drawBright[0] == red && g_drawBright[1] == green && g_drawBright[2] == blue) return;
  g_drawBright[0] = red;
  g_drawBright[1] = green;
  g_drawBright[2] = blue;
  auto level = [](float factor) {
    const int32_t v = TruncateToInt(factor * 255.0, 255);
    return v < 0 ? 0 : v;
  };
  SetDrawBright(level(red), level(green), level(blue));
}
