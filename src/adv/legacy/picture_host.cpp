// The host's side of the picture statements: the CG and background pictures, the standing
// characters with their automatic layout, and the additive effect picture.
#include <cmath>
#include <string>

#include "adv/adv_main_links.h"
#include "adv/adv_script.h"
#include "adv/layers/adv_layer.h"
#include "base/files/path_utils.h"
#include "display/screen_host.h"
#include "settings/global_config.h"
#include "settings/save/game_data.h"
#include "settings/save/game_save_record.h"

namespace {

// The effect picture fades in and out over a second.
constexpr float kEffectFadeFrames = 60.0f;
// A character's layer is centred horizontally on its image.
constexpr int32_t kCharacterAnchor = 1;
// The effect picture is drawn added to what lies beneath.
constexpr int32_t kAdditiveDrawMode = 1;
// The kind of the position tween a gliding character follows: eased out.
constexpr int32_t kGlideTweenKind = 7;

bool ScreenBlack() {
  return g_advMain.screenFadeLevel && *g_advMain.screenFadeLevel == -1.0f;
}

int32_t EffectMode() {
  return g_globalConfig ? g_globalConfig->effectMode : 3;
}

void ForgetSavedLayer(int32_t n) {
  if (g_gameData && g_gameData->gameSaveRecord && n >= 0 && n < kLayerSlotCount) {
    g_gameData->gameSaveRecord->layers[n].inUse = 0;
  }
}

void FadeIn(CAdvLayer* layer, float frames) {
  layer->fadeFrom = 0.0f;
  layer->fadeTo = 1.0f;
  layer->fadeLength = frames;
  layer->fadeRemaining = frames;
  layer->fadeDelay = 0.0f;
}

// The move offset joins the position and the position tween ends.
void SettleMove(CAdvLayer* layer) {
  layer->positionX += layer->moveOffsetX;
  layer->positionY += layer->moveOffsetY;
  layer->moveOffsetX = layer->moveOffsetY = 0.0f;
  layer->positionTween.kind = 0;
  layer->positionTween.frame = layer->positionTween.length;
}

// The move offset eases out from where it stands to nothing over the frames.
void GlideHome(CAdvLayer* layer, int32_t frames) {
  LayerTween& tween = layer->positionTween;
  const float start[2] = {layer->moveOffsetX, layer->moveOffsetY};
  tween.kind = kGlideTweenKind;
  tween.length = frames;
  tween.frame = 0;
  for (int axis = 0; axis < 2; ++axis) {
    tween.start[axis] = start[axis];
    tween.control[axis] = start[axis] / 2;
    tween.end[axis] = 0.0f;
  }
  layer->changed = true;
}

void Place(CAdvLayer* layer, const CScriptHost::PicturePlacement& place) {
  if (place.positioned) layer->SetPosition(place.x, place.y);
  if (place.scaled) layer->SetScale(place.scaleX, place.scaleY);
}

// Where on the screen, counted from its left edge, the centre of a character's picture lands
// while the layer's x is 0 and the camera rests: the camera centre, the anchor's half width, the
// pivot (when pictures are placed by it) and the picture's own half width as drawn. The layout
// thinks in screen columns and turns them into the layer's x through it.
float RestingCentre(const CAdvLayer& layer) {
  const int32_t width = layer.GetImageWidth();
  const float scale = layer.scaleX + layer.scaleOffsetX;
  float centre = layer.cameraEnabled ? static_cast<float>(CurrentScreenCamera().centreX) : 0.0f;
  if (layer.anchorMode == kCharacterAnchor) centre -= static_cast<float>(width / 2);
  if (ScreenAxisMode()) centre -= std::trunc(layer.pivotX) * scale;
  return centre + static_cast<float>(width) * scale / 2.0f;
}

// A character's file under its record's folder, name, size and clothes, in lower case.
std::string CharacterPath(int32_t c, const std::string& file) {
  std::string path;
  if (g_gameData) {
    for (const std::string& part : {g_gameData->GetCharaFolder(c), g_gameData->GetCharaName(c),
                                    g_gameData->GetCharaSize(c), g_gameData->GetCharaClothes(c)}) {
      if (!part.empty()) path += part + "\\";
    }
  }
  path += file;
  StringToLower(path);
  return path;
}

}  // namespace

bool CAdvScript::ShouldSkipEffects() {
  return IsFastSkipping() || ScreenBlack() || EffectMode() < 2;
}

void CAdvScript::CloseWindowForPicture(bool cg) {
  if (cg ? closeWindowForCg : closeWindowForBg) CloseMessageWindow();
}

void CAdvScript::ShowPicture(bool cg, const std::string& file, const PicturePlacement& place) {
  if (!g_gameData) return;
  const int32_t n = cg ? g_gameData->GetCgLayer() : g_gameData->GetBgLayer();
  const int32_t frames = cg ? g_gameData->GetCgEffectTime() : g_gameData->GetBgEffectTime();
  if (GetLayer(n) && (IsFastSkipping() || ScreenBlack() || EffectMode() < 2)) ReleaseLayer(n);
  FadeOutReplacedLayer(n, static_cast<float>(frames));
  LoadLayer(n, false, false, file);
  CAdvLayer* layer = GetLayer(n);
  if (!layer) return;
  Place(layer, place);
  if (!cg || !g_globalConfig || !g_globalConfig->Is4x3Mode()) return;
  // A landscape picture taller than the screen is fitted to the screen's height.
  int32_t width = 0, height = 0;
  LogicalScreenSize(&width, &height);
  const int32_t imageHeight = layer->GetImageHeight();
  if (imageHeight <= layer->GetImageWidth() && imageHeight > height) {
    const float scale = static_cast<float>(height) / static_cast<float>(imageHeight);
    layer->SetPosition(0.0f, 0.0f);
    layer->SetScale(scale, scale);
  }
}

void CAdvScript::ShowCharacter(int32_t c, const std::string& file, const PicturePlacement& place) {
  const bool atOnce = ShouldSkipEffects();
  const float fadeFrames = g_gameData ? g_gameData->GetCharaScale() : 30.0f;
  if (file.empty()) {
    if (CAdvLayer* layer = GetLayer(c)) {
      if (atOnce) {
        ReleaseLayer(c);
      } else {
        DetachLayer(c);
        ForgetSavedLayer(c);
        SettleMove(layer);
        layer->FadeOut(fadeFrames, 0);
      }
    }
  } else {
    const std::string path = CharacterPath(c, file);
    if (CAdvLayer* layer = GetLayer(c)) {
      // The same skeleton keeps its running animation; anything else cross-fades.
      if (!(layer->GetFileName() == path && layer->IsSpine())) layer->ChangeImage(3, path);
    } else if (c >= 0 && c < kLayerSlotCount) {
      LoadLayer(c, false, false, path);
      if (CAdvLayer* fresh = GetLayer(c)) {
        fresh->anchorMode = kCharacterAnchor;
        if (!atOnce) FadeIn(fresh, fadeFrames);
      }
    }
    if (CAdvLayer* layer = GetLayer(c)) {
      const float offsetX = static_cast<float>(g_gameData ? g_gameData->GetCharaValue1(c) : 0);
      const float offsetY = static_cast<float>(g_gameData ? g_gameData->GetCharaValue2(c) : 0);
      layer->baseX = offsetX + (place.positioned ? place.x : 0.0f);
      layer->baseY = offsetY + (place.positioned ? place.y : 0.0f);
      if (place.scaled) layer->SetScale(place.scaleX, place.scaleY);
      if (place.turned) layer->SetAngle(place.angle);
    }
  }

  // Every character's picture is centred on its share of the screen width, whatever the camera
  // centre and the placing by pivots; the others keep their place on screen and glide to their
  // new centre.
  int32_t count = 0;
  for (int32_t i = 0; i < kLayerSlotCount; ++i) {
    const CAdvLayer* layer = GetLayer(i);
    if (layer && layer->anchorMode == kCharacterAnchor) ++count;
  }
  if (count == 0) return;
  int32_t width = 0, height = 0;
  LogicalScreenSize(&width, &height);
  const float step = static_cast<float>(width / (count + 1));
  const bool fastSkipping = IsFastSkipping();
  const int32_t glideFrames = atOnce ? 1 : (g_gameData ? g_gameData->GetCharaSetting() : 30);
  float p = step;
  for (int32_t i = 0; i < kLayerSlotCount; ++i) {
    CAdvLayer* layer = GetLayer(i);
    if (!layer || layer->anchorMode != kCharacterAnchor) continue;
    const float old = static_cast<float>(layer->GetX()) + layer->moveOffsetX;
    const float x = p - RestingCentre(*layer);
    layer->SetPosition(x, layer->positionY);
    if (i != c && !fastSkipping) {
      layer->moveOffsetX = old - x;
      GlideHome(layer, glideFrames);
    }
    p += step;
  }
}

void CAdvScript::RemoveCharacters() {
  const bool atOnce = ShouldSkipEffects();
  const float fadeFrames = g_gameData ? g_gameData->GetCharaScale() : 30.0f;
  for (int32_t i = 0; i < kLayerSlotCount; ++i) {
    CAdvLayer* layer = GetLayer(i);
    if (!layer || layer->anchorMode != kCharacterAnchor) continue;
    if (atOnce) {
      ReleaseLayer(i);
      continue;
    }
    DetachLayer(i);
    ForgetSavedLayer(i);
    SettleMove(layer);
    layer->FadeOut(fadeFrames, 0);
  }
}

void CAdvScript::ShowEffectPicture(const std::string& file, bool enabled,
                                   const PicturePlacement& place) {
  if (!g_gameData) return;
  const int32_t n = g_gameData->GetEffectLayer();
  if (GetLayer(n) && (IsFastSkipping() || ScreenBlack() || EffectMode() <= 2)) ReleaseLayer(n);
  FadeOutReplacedLayer(n, kEffectFadeFrames);
  if (file.empty() || !enabled) return;
  LoadLayer(n, false, false, file);
  CAdvLayer* layer = GetLayer(n);
  if (!layer) return;
  layer->drawMode = kAdditiveDrawMode;
  FadeIn(layer, kEffectFadeFrames);
  if (place.positioned) {
    Place(layer, place);
  } else {
    layer->FitToScreen();
  }
}
