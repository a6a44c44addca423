// The host's side of the single-word layer statements: what they change in the layer of slot
// 0..127. A slot outside that range, or one without a layer, is left alone.
#include <cmath>
#include <string>

#include "adv/adv_main_links.h"
#include "adv/adv_script.h"
#include "adv/layers/adv_layer.h"
#include "adv/layers/layer_host.h"
#include "base/float_to_int.h"
#include "base/log.h"
#include "display/spine/spine_object.h"
#include "display/sprite.h"
#include "settings/global_config.h"
#include "settings/save/game_data.h"
#include "settings/save/game_save_record.h"

namespace {

constexpr int32_t kChangeFadeFrames = 30;
// Shown on top of the layers that keep the slot's own priority.
constexpr float kRaisedPriority = 0.1f;

// Fades go at once while the story is fast-forwarded, the screen is fully black or effects are
// turned low.
bool EffectsSkipped(CAdvScript& host) {
  if (host.IsFastSkipping()) return true;
  if (g_advMain.screenFadeLevel && *g_advMain.screenFadeLevel == -1.0f) return true;
  return g_globalConfig && g_globalConfig->effectMode < 2;
}

void FadeIn(CAdvLayer& layer, float frames) {
  layer.fadeFrom = 0.0f;
  layer.fadeTo = 1.0f;
  layer.fadeLength = frames;
  layer.fadeRemaining = frames;
  layer.fadeDelay = 0.0f;
}

const char* SkinOfMode(int mode) {
  switch (mode) {
    case 1:
      return "裸";
    case 2:
      return "裸エプロン";
    case 3:
      return "ボンデージ";
    default:
      return nullptr;
  }
}

}  // namespace

bool CAdvScript::HasStoryLayer(int32_t n) {
  return GetLayer(n) != nullptr;
}

void CAdvScript::ChangeStoryLayerImage(int32_t n, const std::string& file, bool fileEnabled) {
  if (CAdvLayer* layer = GetLayer(n)) {
    layer->ChangeImage(3, file);
    MarkLayerSaveRecord(n, file);
    MarkLayerPictureSeen(file);
    return;
  }
  if (!fileEnabled) return;
  LoadLayer(n, false, false, file);
  if (CAdvLayer* layer = GetLayer(n)) FadeIn(*layer, kChangeFadeFrames);
}

void CAdvScript::SetStoryLayerValue(int32_t n, LayerValue what, double value) {
  CAdvLayer* layer = GetLayer(n);
  if (!layer) return;
  const float number = static_cast<float>(value);
  switch (what) {
    case LayerValue::kAnchor:
      layer->anchorMode = TruncateToInt(value);
      break;
    case LayerValue::kLoop:
      layer->SetLooping(value != 0.0);
      break;
    case LayerValue::kParent:
      // The layer's own slot, or any layer below it, would close a cycle: refused, logged.
      layer->SetParent(GetLayer(TruncateToInt(value)));
      break;
    case LayerValue::kMotion:
      layer->SetMotionIndex(TruncateToInt(value));
      break;
    case LayerValue::kPlaySpeed:
      layer->playSpeed = number;
      if (layer->sprite) layer->sprite->SetPlaySpeed(number);
      break;
    case LayerValue::kAngle:
      layer->SetAngle(number);
      break;
    case LayerValue::kPriority:
      if (!std::isfinite(number)) {
        LogError("LAYERPRIORITY: layer %d keeps its priority; %f is no place in the order", n,
                 value);
        break;
      }
      layer->SetPriority(number);
      break;
    case LayerValue::kCamera:
      layer->SetCameraEnabled(value != 0.0);
      break;
    case LayerValue::kScreenTransform:
      layer->screenTransform = value != 0.0;
      break;
    case LayerValue::kDepth:
      layer->depthMode = value != 0.0;
      break;
  }
}

void CAdvScript::SetStoryLayerPair(int32_t n, LayerPair what, double a, double b) {
  CAdvLayer* layer = GetLayer(n);
  if (!layer) return;
  switch (what) {
    case LayerPair::kPosition:
      layer->SetPosition(static_cast<float>(a), static_cast<float>(b));
      break;
    case LayerPair::kScale:
      layer->SetScale(static_cast<float>(a), static_cast<float>(b));
      break;
    case LayerPair::kPivot:
      layer->SetPivot(TruncateToInt(a, kDrawLimit), TruncateToInt(b, kDrawLimit));
      break;
    case LayerPair::kShake:
      // A shake wider than any screen shakes as far as one can be drawn.
      layer->shakeFrames = TruncateToInt(a);
      layer->shakePower = TruncateToInt(b, kDrawLimit);
      break;
  }
}

void CAdvScript::TweenStoryLayer(int32_t n, LayerTrack track, float a, float b, int32_t frames,
                                 int32_t kind) {
  CAdvLayer* layer = GetLayer(n);
  if (!layer) return;
  switch (track) {
    case LayerTrack::kPosition:
      layer->MoveTo(a, b, frames, kind);
      break;
    case LayerTrack::kScale:
      layer->ScaleTo(a, b, frames, kind);
      break;
    case LayerTrack::kRotation:
      layer->RotateTo(a, frames, kind);
      break;
    case LayerTrack::kAlpha:
      layer->SetAlpha(a);
      break;
  }
}

void CAdvScript::SetStoryLayerPath(int32_t n, const LayerPath& path) {
  CAdvLayer* layer = GetLayer(n);
  if (!layer) return;
  switch (path.track) {
    case LayerTrack::kPosition:
      layer->ReleaseCurves();
      for (const LayerPathKey& key : path.keys) {
        layer->pathX.points.push_back({key.frames, key.a});
        layer->pathY.points.push_back({key.frames, key.b});
      }
      layer->StartPositionPath(static_cast<uint32_t>(path.kind), path.loop);
      break;
    case LayerTrack::kScale:
      layer->scalePoints.clear();
      for (const LayerPathKey& key : path.keys) {
        layer->scalePoints.push_back({TruncateToInt(key.frames), key.a, key.b});
      }
      layer->scalePathKind = path.kind;
      layer->SetScalePath(path.loop);
      break;
    case LayerTrack::kRotation:
      layer->anglePoints.clear();
      for (const LayerPathKey& key : path.keys) {
        layer->anglePoints.push_back({TruncateToInt(key.frames), key.a});
      }
      layer->rotationPathKind = path.kind;
      layer->SetRotationPath(path.loop);
      break;
    case LayerTrack::kAlpha:
      layer->alphaTrack.points.clear();
      for (const LayerPathKey& key : path.keys) {
        layer->alphaTrack.points.push_back({key.frames, key.a});
      }
      layer->alphaTrack.kind = static_cast<uint32_t>(path.kind);
      layer->alpha = layer->alphaTrack.Build(path.loop, layer->alpha + layer->alphaOffset);
      layer->changed = true;
      break;
  }
}

void CAdvScript::FadeStoryLayerAbove(int32_t n, bool in, float frames) {
  CAdvLayer* layer = GetLayer(n);
  if (!layer) return;
  if (!in && (EffectsSkipped(*this) || !(frames >= 2.0f) || IsEndRequested())) {
    ReleaseLayer(n);
    return;
  }
  layer->SetPriority(layer->GetPriority() + kRaisedPriority);
  if (in) {
    FadeIn(*layer, frames);
    return;
  }
  // The slot is free at once and the record forgets the layer, which deletes itself when faded.
  DetachLayer(n);
  if (g_gameData && g_gameData->gameSaveRecord) g_gameData->gameSaveRecord->layers[n].inUse = 0;
  layer->FadeOut(frames, 0);
}

// The costume of the player's skin mode is worn in place of the requested skin; a skeleton that
// lacks it wears the bare skin, and last the requested one. The skin worn is remembered for the
// slot, so that loading the same skeleton there again dresses it alike.
void CAdvScript::SetStoryLayerSkin(int32_t n, const std::string& skin) {
  CAdvLayer* layer = GetLayer(n);
  if (!layer) return;
  const int mode = g_globalConfig ? g_globalConfig->GetSkinMode() : 0;
  std::string worn = skin;
  if (const char* forced = SkinOfMode(mode)) worn = forced;
  if (mode > 1 && !layer->SetSpineSkin(worn)) worn = "裸";
  if (layer->SetSpineSkin(worn)) {
    layerSkins[static_cast<size_t>(n)] = {worn, layer->fileName};
  } else if (layer->SetSpineSkin(skin)) {
    layerSkins[static_cast<size_t>(n)] = {skin, layer->fileName};
  } else {
    LogWarning("LAYERSKIN: %s has no skin \"%s\"; the layer keeps its skin",
               layer->fileName.c_str(), skin.c_str());
  }
}

void CAdvScript::AddStoryLayerAnimation(int32_t n, const std::string& name, int32_t track,
                                        float delay) {
  CAdvLayer* layer = GetLayer(n);
  if (!layer || !layer->sprite) return;
  layer->sprite->SetSpineAnimation(name, true, track, delay);
  // A name the skeleton lacks (logged) queues nothing and leaves the base animation.
  if (layer->IsSpine() && layer->sprite->spine && !layer->sprite->spine->HasAnimation(name)) {
    return;
  }
  if (track != 0) layer->baseAnimation = name;
}

void CAdvScript::MakeStoryLayer(int32_t n) {
  if (n < 0 || n >= kLayerSlotCount) {
    LogError("LAYEREFFECT: layer %d is not one of 0..127", n);
    return;
  }
  MarkLayerSaveRecord(n, "");
  CreateEmptyLayer(n);
  if (CAdvLayer* layer = GetLayer(n)) {
    layer->SetPriority(kLayerBasePriority + static_cast<float>(n));
  }
}

void CAdvScript::PositionStoryLayer(int32_t n, float x, float y, bool withDepth, float z) {
  CAdvLayer* layer = GetLayer(n);
  if (!layer) return;
  // The move or path ends here: the layer stands where the statement puts it and no longer
  // counts as moving.
  layer->ReleaseCurves();
  layer->positionTween.kind = 0;
  layer->positionTween.length = 0;
  layer->positionTween.frame = 1;
  layer->moveOffsetX = 0.0f;
  layer->moveOffsetY = 0.0f;
  layer->SetPosition(x, y);
  if (withDepth) layer->depthZ = z;
}
