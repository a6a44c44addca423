// A layer's frame: orphan check, freeze under system screens, movie loop and end, the fade block,
// the overlap counters, tweens and tracks, the mouse anchor and the sprite's placement.
#include "adv/adv_main_links.h"
#include "adv/layers/adv_layer.h"
#include "adv/layers/layer_host.h"
#include "adv/layers/layer_sub.h"
#include "base/float_to_int.h"
#include "display/screen_host.h"
#include "display/sprite.h"
#include "kit/movie.h"
#include "settings/default_settings.h"

namespace {

// The fallback is static because a reference to it is returned.
const SystemDesignSettings& DesignSettings() {
  static const SystemDesignSettings defaults;
  return g_defaultSettings ? g_defaultSettings->systemDesign : defaults;
}

}  // namespace

// The layer can delete itself in here, so a caller must not assume the object still exists
// afterwards.
void CAdvLayer::Update() {
  if (parentLost || (parent && !parent->alive)) {
    delete this;
    return;
  }
  everUpdated = true;
  // Stops everything below, counters and fades included, while a system screen is open. The orphan
  // check above still runs, so a layer that loses its parent is removed even then.
  if (g_advMain.systemScreenOpen && *g_advMain.systemScreenOpen) return;

  frameCounter += 1;
  if (layerSub) layerSub->Update(*this);
  changed = false;
  if (mask.loaded) {
    StepLayerTrack(mask.xTrack, mask.positionX, mask.offsetX, false);
    StepLayerTrack(mask.yTrack, mask.positionY, mask.offsetY, false);
  }
  if (StepMovieEnd()) return;
  // True means the layer has deleted itself, so no member may be touched after it.
  if (StepFades()) return;
  StepTweens();

  // Runs after the tweens, so the pointer replaces a position set earlier in the frame. With the
  // pointer on or beyond the screen's edge the layer keeps its position. A pointer at 700 with the
  // camera centre at 640 gives 60.
  if (anchorMode == 2 && g_advMain.mouseX && g_advMain.mouseY) {
    int32_t width = 0, height = 0;
    LogicalScreenSize(&width, &height);
    const int32_t mx = *g_advMain.mouseX, my = *g_advMain.mouseY;
    if (mx > 0 && mx < width && my > 0 && my < height) {
      const ScreenCamera camera = CurrentScreenCamera();
      positionX = static_cast<float>(mx - camera.centreX);
      positionY = static_cast<float>(my - camera.centreY);
    }
  }

  // Comes after everything that moves the layer, so the sprite gets this frame's placement.
  if (sprite) {
    sprite->Update(static_cast<float>(GetScreenX(false, false)),
                   static_cast<float>(GetScreenY(false, false)), frameCounter, 1.0f,
                   GetWorldScaleX(false), GetWorldScaleY(false), GetWorldRotation());
  }
  StepCounters();
  if (seeThroughLevel > 0) seeThroughLevel -= 1;
}

bool CAdvLayer::StepMovieEnd() {
  const bool movie =
      sprite && sprite->kind == kSpriteImage && sprite->sources[0] && sprite->sources[0]->movie;
  if (movie) {
    const int graph = sprite->sources[0]->graph;
    const int total = GetMovieTotalFrameToGraph(graph);
    // Frames count from 0, so a movie of 120 frames is at its end from frame 119; a total of 0 or
    // less never is.
    const bool atEnd = total > 0 && TellMovieToGraphToFrame(graph) >= total - 1;
    if (loop && loopFrame > 0) {
      if (atEnd) {
        SeekMovieToGraphToFrame(graph, loopFrame);
        PlayMovieToGraph(graph, kMoviePlayBackground);
      }
    } else if (!loop && atEnd && fadeTo != 0.0f) {
      return FadeOut(30.0f, 0);
    }
  } else if (!loop && sprite && sprite->kind == kSpriteProfile) {
    // A profile holds one frame before the end of its motion.
    if (const CSpriteMotion* motion = sprite->CurrentMotion()) {
      // Takes back the step Update has just made: with an end of 50 the counter goes from 49 to 50
      // and back to 49. The sum is 64-bit so that the +1 cannot overflow.
      if (static_cast<int64_t>(frameCounter) + 1 > motion->end) frameCounter -= 1;
    }
  }
  return false;
}

bool CAdvLayer::StepFades() {
  fadeFactor = 1.0f;
  if (fadeDelay > 0.0f) {
    fadeDelay -= 1.0f;
  } else if (fadeRemaining > 0.0f) {
    const float whole = static_cast<float>(TruncateToInt(fadeLength));
    // Elapsed is read before the countdown, so the first frame shows fadeFrom. Over 10 frames from
    // 0 to 1, a remainder of 7 gives 3 elapsed and a factor of 0.3.
    const float elapsed = static_cast<float>(TruncateToInt(fadeLength - fadeRemaining));
    fadeRemaining -= 1.0f;
    // A block shorter than a frame ends at once instead of dividing by zero.
    fadeFactor = whole >= 1.0f ? elapsed * (fadeTo - fadeFrom) / whole + fadeFrom : fadeTo;
    if (whole < 1.0f) fadeRemaining = 0.0f;
    if (fadeRemaining <= 0.0f) {
      // The last frame would otherwise stop one step short, at 0.9 in a 10-frame fade from 0 to 1.
      fadeFactor = fadeTo;
      if (fadeTo == 0.0f) {
        delete this;
        return true;
      }
    }
  }
  if (shakeFrames > 0) shakeFrames -= 1;
  // The water gun's heat cools by one a frame.
  if (hitHeat > 0) hitHeat -= 1;

  const SystemDesignSettings& design = DesignSettings();
  // The overlap fade-in multiplies the fade block's factor. With a timer of 20, a counter above 20
  // hides the layer, 15 gives 0.25 and 0 gives 1; the counter then rests at -1, which turns this
  // off.
  if (fadeInCounter >= 0) {
    const int32_t t = design.overlapFadeinTimer;
    if (fadeInCounter > t) {
      fadeFactor = 0.0f;
    } else if (t != 0) {
      fadeFactor *= static_cast<float>(t - fadeInCounter) / static_cast<float>(t);
    }
    fadeInCounter -= 1;
  }
  if (fadeOutDelay > 0) {
    fadeOutDelay -= 1;
  } else if (fadeOutCounter > 0) {
    const int32_t t = design.overlapFadeoutTimer;
    if (t != 0) {
      // Equals the counter over the timer, times the base: with a timer of 20, a counter of 5
      // leaves a quarter.
      previousFactor = (1.0f - static_cast<float>(t - fadeOutCounter) / static_cast<float>(t)) *
                       previousFactorBase;
    }
    fadeOutCounter -= 1;
    if (fadeOutCounter == 0) {
      delete previousSprite;
      previousSprite = nullptr;
    }
  }
  return false;
}

void CAdvLayer::StepCounters() {
  for (LayerCounter& counter : counters) {
    CSurfaceFigure& figure = counter.figure;
    if (!figure.loaded || !counter.fade) continue;
    figure.alpha += counter.alphaStep;
    // The figure is hidden only once its alpha drops below 0: from 10 in steps of -4 it shows 6
    // and 2, then -2 becomes 0 and hides it.
    if (figure.alpha < 0) {
      figure.alpha = 0;
      figure.visible = false;
    }
  }
}
