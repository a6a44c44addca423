// What a layer shows: loading its sprite by name (loop marks, the costume variant), changing the
// image with the overlap cross-fade, skeleton skins and animations, the work surface and pastes.
#include <algorithm>
#include <charconv>

#include "adv/layers/adv_layer.h"
#include "adv/layers/layer_host.h"
#include "base/files/file_access.h"
#include "base/files/folders.h"
#include "base/files/path_utils.h"
#include "base/text_helpers.h"
#include "display/screen_host.h"
#include "display/spine/spine_object.h"
#include "display/sprite.h"
#include "display/surface.h"
#include "kit/movie.h"
#include "settings/default_settings.h"
#include "settings/global_config.h"

namespace {

const SystemDesignSettings& DesignSettings() {
  static const SystemDesignSettings defaults;
  return g_defaultSettings ? g_defaultSettings->systemDesign : defaults;
}

// The number between "(l" at `at` and the next ")"; 0 when there is none or it does not read.
int32_t LoopFrameOf(const std::string& name, size_t at) {
  const size_t begin = at + 2;
  const size_t close = name.find(')', begin);
  if (close == std::string::npos || close == begin) return 0;
  int32_t frame = 0;
  const auto [end, error] = std::from_chars(name.data() + begin, name.data() + close, frame);
  if (error != std::errc() || end != name.data() + close || frame < 0) return 0;
  return frame;
}

bool ShowsMovie(const CSprite* sprite) {
  return sprite && sprite->kind == kSpriteImage && sprite->sources[0] && sprite->sources[0]->movie;
}

}  // namespace

bool CAdvLayer::LoadSprite(bool loopArgument, bool rightHalf, int32_t frame, bool resetPivot,
                           const std::string& file) {
  (void)loopArgument;  // the name decides
  delete sprite;
  sprite = new CSprite();
  rightHalfAlpha = rightHalf;
  loopFrame = frame;

  std::string lower = file;
  StringToLower(lower);
  const size_t loopMark = lower.find("(l");
  loop = loopMark != std::string::npos;
  if (loop) loopFrame = LoopFrameOf(file, loopMark);
  underChara = lower.find("chara\\") != std::string::npos;
  underCg = lower.find("cg\\") != std::string::npos;
  if (lower.find("(a)") != std::string::npos) rightHalfAlpha = true;

  // A movie that returns to a frame of its own is brought back by the update; only "(l)" loops
  // in the player.
  const bool playerLoops = loop && loopFrame == 0;
  if (SceneSkipping()) {
    sprite->anchorX = kPivotPending;
    sprite->anchorY = kPivotPending;
  } else {
    sprite->Load(false, false, playerLoops, rightHalfAlpha, true, file);
    spriteLoaded = true;
  }

  fileName = lower;
  displayName = ::GetFileName(file);
  for (LayerPaste& paste : pastes) paste = LayerPaste();
  pasteCount = 0;

  if (resetPivot) {
    pivotX = static_cast<float>(sprite->anchorX);
    pivotY = static_cast<float>(sprite->anchorY);
  }
  if (sprite->kind != kSpriteSkeleton && ShowsMovie(sprite)) EnsureScreenSurface();

  if (underChara && g_globalConfig && g_globalConfig->waterGunEnabled) {
    EnsureScreenSurface();
    std::string variant = lower;
    if (ReplaceAll(variant, "水着", "水着透け", true) &&
        FileExists(WithDataFolder(variant), true)) {
      delete seeThroughSprite;
      seeThroughSprite = new CSprite();
      if (!SceneSkipping()) seeThroughSprite->Load(true, false, true, false, true, variant);
    }
  }
  return true;
}

void CAdvLayer::SetLooping(bool on) {
  loop = on && loopFrame != -1;
  if (loop && loopFrame == 0) loopFrame = 1;
}

bool CAdvLayer::ChangeImage(int32_t newDisplayMode, const std::string& file) {
  std::string lower = file;
  StringToLower(lower);
  previousPivotX = pivotX;
  previousPivotY = pivotY;
  previousScaleX = scaleX;
  previousScaleY = scaleY;
  if (lower == fileName && IsSpine()) return true;

  delete previousSprite;
  previousSprite = nullptr;
  if (sprite && sprite->kind != kSpriteSkeleton) {
    if (ShowsMovie(sprite)) PauseMovieToGraph(sprite->sources[0]->graph);
    previousSprite = sprite;
  } else {
    delete sprite;
  }
  sprite = nullptr;

  const SystemDesignSettings& design = DesignSettings();
  LoadSprite(true, false, 0, design.enableOverlapResetCenter, file);
  if (IsSpine()) {
    if (!skinName.empty() && !sprite->SetSpineSkin(skinName)) skinName.clear();
    if (!baseAnimation.empty()) SetSpineAnimation(baseAnimation, true);
  }

  frameCounter = 0;
  if (!IsSpine()) {
    displayMode = newDisplayMode;
    if (displayMode == 3) {
      previousFactor = 1.0f;
      previousFactorBase = 1.0f;
      fadeInCounter = design.overlapFadeinTimer;
      fadeOutCounter = design.overlapFadeoutTimer;
      if (GetWorldAlpha() >= 0.8f) fadeOutDelay = design.overlapFadeoutDelayTimer;
    }
  }
  return true;
}

void CAdvLayer::FitToScreen() {
  int32_t width = 0, height = 0;
  LogicalScreenSize(&width, &height);
  scaleX = static_cast<float>(width) / static_cast<float>(GetImageWidth());
  scaleY = static_cast<float>(height) / static_cast<float>(GetImageHeight());
}

bool CAdvLayer::SetSpineSkin(const std::string& name) {
  if (!IsSpine()) return true;
  if (!sprite->SetSpineSkin(name)) return false;
  skinName = name;
  return true;
}

void CAdvLayer::SetSpineAnimation(const std::string& name, bool once) {
  if (!sprite) return;
  if (IsSpine() && sprite->spine) {
    sprite->spine->SetAnimation(name, 0, !once);
    // A name the skeleton lacks (logged) leaves the animation the layer comes back to.
    if (!sprite->spine->HasAnimation(name)) return;
  }
  if (!once) baseAnimation = name;
}

void CAdvLayer::EnsureScreenSurface() {
  if (SceneSkipping() || workSurface) return;
  int32_t width = 0, height = 0;
  LogicalScreenSize(&width, &height);
  workSurface = new CSurface();
  workSurface->CreateScreen(width, height);
}

void CAdvLayer::PasteImage(int32_t x, int32_t y, int32_t pasteKind, const std::string& file,
                           float pasteAlpha) {
  ComposePaste(x, y, pasteKind, file, pasteAlpha);
  // Only five are kept for a restore; later ones show but are not applied again.
  if (pasteCount >= kLayerPasteCount) return;
  LayerPaste& paste = pastes[pasteCount++];
  paste.used = true;
  paste.fileName = file.substr(0, 127);
  paste.x = x;
  paste.y = y;
  paste.kind = pasteKind;
  paste.alpha = pasteAlpha;
}

void CAdvLayer::ComposePaste(int32_t x, int32_t y, int32_t pasteKind, const std::string& file,
                             float pasteAlpha) {
  if (SceneSkipping()) return;
  CSurface source;
  if (source.Load(false, false, true, file) && sprite && sprite->kind == kSpriteImage &&
      sprite->sources[0] && sprite->sources[0]->loaded) {
    sprite->sources[0]->Compose(source, x, y, pasteAlpha, pasteKind);
  }
}

void CAdvLayer::RestoreAfterDeviceReset() {
  if (!sprite || !spriteLoaded) return;
  // An effect holds a handle of the runtime that was shut down, whatever the story is doing.
  if (sprite->kind == kSpriteEffect) {
    sprite->ReloadEffect();
    return;
  }
  if (SceneSkipping()) return;
  // The pastes go onto the picture as its file has it, so that none is composed twice. A movie
  // draws over them with its next frame; it is not read again.
  if (ShowsMovie(sprite) || std::none_of(pastes.begin(), pastes.end(),
                                         [](const LayerPaste& paste) { return paste.used; })) {
    return;
  }
  if (sprite->kind != kSpriteImage ||
      !sprite->LoadSource(0, false, rightHalfAlpha, true, fileName)) {
    return;
  }
  for (const LayerPaste& paste : pastes) {
    if (paste.used) ComposePaste(paste.x, paste.y, paste.kind, paste.fileName, paste.alpha);
  }
}
