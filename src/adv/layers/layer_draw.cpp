// A layer's picture: the sprite (and the previous one while cross-fading), tinted and shaken,
// its counters, and the work surface with its trail, blur and monotone filters, drawn through
// the mask when there is one.
#include <algorithm>

#include "adv/adv_main_links.h"
#include "adv/layers/adv_layer.h"
#include "adv/layers/layer_host.h"
#include "adv/layers/layer_sub.h"
#include "base/float_to_int.h"
#include "base/rand.h"
#include "display/blend_mode.h"
#include "display/mask/draw_bright.h"
#include "display/particle/effect_host.h"
#include "display/screen_host.h"
#include "display/sprite.h"
#include "display/sprite_host.h"
#include "display/surface.h"
#include "kit/draw.h"
#include "kit/filter.h"
#include "kit/font.h"
#include "kit/graph.h"
#include "settings/save/game_data.h"
#include "settings/save/game_save_record.h"

namespace {

constexpr int32_t kFilterGauss = 0x1;
constexpr int32_t kFilterTrail = 0x10;
constexpr int32_t kFilterMono = 0x100;

// The tint every layer's colour is multiplied by.
void LayerTint(float tint[3]) {
  // White, which changes nothing, when there is no save record to take the tint from.
  tint[0] = tint[1] = tint[2] = 1.0f;
  if (g_gameData && g_gameData->gameSaveRecord) {
    for (int i = 0; i < 3; ++i) tint[i] = g_gameData->gameSaveRecord->values55455[i];
  }
}

// A random offset from -power to power - 1: power 3 gives a span of 6, so 0..5 becomes -3..2. The
// early return also keeps the remainder from dividing by zero.
int32_t ShakeStep(int32_t power) {
  if (power <= 0) return 0;
  const uint32_t span = 2u * static_cast<uint32_t>(power);
  return static_cast<int32_t>(EffectRand().Next() % span) - power;
}

}  // namespace

// Without a work surface the parts go straight to the current screen. With one, they are drawn
// into it and filtered, and the finished picture is then copied to the screen that was set before.
void CAdvLayer::Draw() {
  if (SceneSkipping()) return;

  int32_t blendKind = drawMode;
  int savedScreen = -1;
  if (workSurface) {
    savedScreen = GetDrawScreen();
    SetDrawScreen(workSurface->graph);
    // The layer's own draw mode is used once, when the surface is copied out at the end; used here
    // too, it would act twice.
    blendKind = 0;
    if (filterBits & kFilterTrail) {
      // The surface keeps what it held, faded toward white and blurred, for a trail.
      if (trailKeep > 0.0f) {
        int32_t width = 0, height = 0;
        LogicalScreenSize(&width, &height);
        const int32_t ox = DrawOffsetX(), oy = DrawOffsetY();
        // The white box covers the old picture more strongly the higher trailKeep is: 0.5 gives
        // 127 of 255, and values above 1 count as 1.
        SetBlendMode(2, TruncateToInt(std::min(1.0f, trailKeep) * 255.0f));
        DrawBox(ox, oy, ox + width, oy + height, GetColor(255, 255, 255), 1);
      }
      // The blur runs in each drawn frame on what the surface still holds, so older pictures get
      // softer frame by frame. This happens even when trailKeep is 0 and no white was laid over
      // them.
      GraphFilter(workSurface->graph, kGraphFilterGauss, 8, 1000);
    } else {
      // Without the trail, the last frame's picture must go before the new one is drawn.
      ClearDrawScreen();
    }
  }

  // Drawn first, so it lies beneath the sprite and the counters, and it needs no sprite to show.
  if (layerSub) layerSub->Draw(*this);

  const int32_t x = GetScreenX(false, false);
  const int32_t y = GetScreenY(false, false);
  const float sx = GetWorldScaleX(false);
  const float sy = GetWorldScaleY(false);
  const float a = GetWorldAlpha();
  if (sprite) DrawSprites(x, y, blendKind);
  DrawCounters(x, y, sx, sy, a);

  if (workSurface) {
    // The filters run after sprite and counters and so change both. The debug label follows them
    // and stays unblurred.
    DrawFilters();
  }
  DrawDebugLabel();
  if (workSurface) {
    SetDrawScreen(savedScreen);
    // Full strength here, because the layer's alpha already went into the sprites and figures on
    // the surface.
    SetBlendMode(drawMode, 255);
    if (mask.loaded && mask.graph != -1) {
      mask.Draw(*workSurface, drawMode);
    } else if (workSurface->graph != -1) {
      DrawGraph(DrawOffsetX(), DrawOffsetY(), workSurface->graph, 1);
    }
  }
}

void CAdvLayer::DrawSprites(int32_t x, int32_t y, int32_t blendKind) {
  const int32_t xr = GetScreenX(true, false);
  const int32_t yr = GetScreenY(true, false);
  float cameraDepth = 0.0f;
  // The camera's depth counts only for a layer that follows the camera, and only when the host
  // supplies one.
  if (cameraEnabled && g_spriteHost.camera) {
    const SpriteCamera camera = g_spriteHost.camera();
    cameraDepth = camera.z + camera.zOffset;
  }
  const float depth = static_cast<float>(TruncateToInt(depthZ + cameraDepth));
  const float sx = GetWorldScaleX(false);
  const float sy = GetWorldScaleY(false);
  const float r = GetWorldRotation();
  const float a = GetWorldAlpha();

  float tint[3];
  LayerTint(tint);
  SetDrawBrightCached(colourR * tint[0], colourG * tint[1], colourB * tint[2]);
  if (shakeFrames > 0) {
    // Each axis gets its own random step. xr and yr are left out, so pictures drawn at that place
    // stay still while the layer shakes.
    x += ShakeStep(shakePower);
    y += ShakeStep(shakePower);
  }

  // The full way to draw the sprite, with motion, depth and see-through picture. It captures by
  // reference after the shake, so x and y include it.
  const auto drawFlat = [&] {
    sprite->SetMotion(motionIndex);
    if (depthMode) {
      // Depth mode ends here, so the see-through picture is not drawn in it.
      sprite->DrawInCamera(static_cast<float>(x), static_cast<float>(y), frameCounter, depth, a, sx,
                           sy, r, blendKind);
      return;
    }
    sprite->Draw(frameCounter, x, y, a, sx, sy, r, blendKind);
    if (seeThroughSprite && seeThroughLevel > 0) {
      // The level counts in thousandths of the layer's alpha: level 250 at alpha 0.8 draws at 0.2.
      seeThroughSprite->Draw(frameCounter, x, y, a * static_cast<float>(seeThroughLevel) / 1000.0f,
                             sx, sy, r, blendKind);
    }
  };

  // While either overlap counter runs, displayMode picks the way to draw; after that the plain way
  // applies in every mode.
  if (fadeInCounter > 0 || fadeOutCounter > 0) {
    switch (displayMode) {
      case 3:
        if (previousSprite) {
          // The previous picture goes first, beneath the new one, with its own alpha.
          previousSprite->Draw(frameCounter, xr, yr, GetWorldPreviousAlpha(), GetWorldScaleX(true),
                               GetWorldScaleY(true), r, blendKind);
        }
        drawFlat();
        break;
      case 2:
        // Mode 2 draws the same sprite twice, first with the relative place and scale and then
        // with the usual ones.
        sprite->Draw(frameCounter, xr, yr, a, GetWorldScaleX(true), GetWorldScaleY(true), r,
                     blendKind);
        sprite->Draw(frameCounter, x, y, a, sx, sy, r, blendKind);
        break;
      case 1:
        sprite->Draw(frameCounter, x, y, a, sx, sy, r, blendKind);
        break;
      default:
        break;  // no picture until both counters have run out
    }
  } else {
    drawFlat();
  }
  // Brightness and blend mode are drawing state that outlasts this call; left set, the layer's
  // tint would carry over to the counters drawn next.
  SetDrawBrightCached(1.0f, 1.0f, 1.0f);
  SetBlendMode(0, 255);
}

void CAdvLayer::DrawCounters(int32_t x, int32_t y, float sx, float sy, float a) {
  for (LayerCounter& counter : counters) {
    CSurfaceFigure& figure = counter.figure;
    if (!figure.loaded) continue;
    if (counter.gauge && counter.gaugeImage) {
      CSurface& gauge = *counter.gaugeImage;
      // The sum is read as a percentage of the gauge's width and loses its fraction first: 45.7 on
      // an image 200 wide gives 45 and so 90 pixels.
      const double shown = static_cast<double>(figure.value) + figure.countDown;
      const int32_t w = TruncateToInt(
          static_cast<double>(TruncateToInt(shown)) * gauge.width / 100.0, kDrawLimit);
      const int32_t x0 = TruncateToInt(counter.gaugeX + static_cast<float>(x), kDrawLimit);
      const int32_t y0 = TruncateToInt(counter.gaugeY + static_cast<float>(y), kDrawLimit);
      const SurfaceRect source{0, 0, w, gauge.height};
      // The source is cut to w, so the bar is cropped and not squeezed. The scale then stretches
      // it from its top left corner: 90 pixels at sx 1.5 become 135.
      const SurfaceRect destination{
          x0, y0, TruncateToInt(sx * static_cast<float>(w) + static_cast<float>(x0), kDrawLimit),
          TruncateToInt(sy * static_cast<float>(gauge.height) + static_cast<float>(y0),
                        kDrawLimit)};
      gauge.DrawRect(destination, &source, 1.0f, 0);
    }
    // The figure is drawn at scale 1: the layer's scale reaches only the gauge.
    figure.Draw(static_cast<float>(x), static_cast<float>(y), a, 1.0f, 1.0f);
  }
}

void CAdvLayer::DrawFilters() {
  if (filterBits & kFilterGauss) {
    // Stronger blurs need a wider filter: 0.5 gives width 8 with 500, 1.5 gives 16 with 1500, and
    // 3 gives 32 with 3000. Exactly 1 still takes 8, and exactly 2 takes 16.
    const int width = gaussStrength > 2.0f ? 32 : gaussStrength > 1.0f ? 16 : 8;
    SetBlendMode(0, 255);
    GraphFilter(workSurface->graph, kGraphFilterGauss, width,
                TruncateToInt(gaussStrength * 1000.0f));
  }
  if (filterBits & kFilterMono) {
    SetBlendMode(0, 255);
    // Cb is passed before Cr, the reverse of SetLayerMonotone's order, and both lose their
    // fractions. With both filters on, this works on the blurred picture.
    GraphFilter(workSurface->graph, kGraphFilterMono, TruncateToInt(monoCb), TruncateToInt(monoCr));
  }
}

void CAdvLayer::DrawDebugLabel() {
  if (!g_advMain.showLayerLabels || !*g_advMain.showLayerLabels) return;
  int32_t width = 0, height = 0;
  LogicalScreenSize(&width, &height);
  int32_t lx = GetScreenX(false, true);
  int32_t ly = GetScreenY(false, true);
  // A label off the screen is brought back 16 pixels inside the edge it crossed, so the label of a
  // layer out of view can still be read: with a width of 1280, 1500 becomes 1264.
  if (lx < 0) lx = 16;
  if (lx > width) lx = width - 16;
  if (ly < 0) ly = 16;
  if (ly > height) ly = height - 16;
  const unsigned int white = GetColor(255, 255, 255);
  DrawFormatString(lx, ly, white, "%s", displayName.c_str());
  // The position shown is the layer's own, before parent and camera, while the scales are the
  // resulting ones.
  DrawFormatString(lx, ly + 16, white, "(%d,%d,x%.2f,x%.2f)", TruncateToInt(positionX),
                   TruncateToInt(positionY), static_cast<double>(GetWorldScaleX(false)),
                   static_cast<double>(GetWorldScaleY(false)));
}
