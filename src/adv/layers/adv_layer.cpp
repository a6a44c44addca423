// A layer's life: construction with its defaults, the tree of parents, and deletion, which frees
// what it owns and lets its slot, its record and its children know.
#include "adv/layers/adv_layer.h"

#include "adv/adv_script.h"
#include "adv/layers/layer_host.h"
#include "adv/layers/layer_sub.h"
#include "adv/sprite_extent.h"
#include "base/float_to_int.h"
#include "base/log.h"
#include "display/curve_table.h"
#include "display/sprite.h"
#include "display/surface.h"
#include "kit/movie.h"
#include "settings/save/game_data.h"
#include "settings/save/game_save_record.h"

CAdvLayer* CAdvLayer::firstLayer = nullptr;

LayerCounter::~LayerCounter() {
  delete gaugeImage;
}

CAdvLayer::CAdvLayer() : Task(kLayerBasePriority) {
  InitState();
}

CAdvLayer::CAdvLayer(bool loopArgument, bool rightHalf, int32_t frame, const std::string& file)
    : Task(kLayerBasePriority) {
  InitState();
  if (!file.empty()) LoadSprite(loopArgument, rightHalf, frame, true, file);
  if (sprite) {
    pivotX = static_cast<float>(sprite->anchorX);
    pivotY = static_cast<float>(sprite->anchorY);
  }
}

void CAdvLayer::InitState() {
  kind = kLayerTaskKind;
  priority = kLayerBasePriority;
  nextLayer = firstLayer;
  if (firstLayer) firstLayer->prevLayer = this;
  firstLayer = this;
}

CAdvLayer::~CAdvLayer() {
  // Unlink from the registry, then let the children know before anything else goes.
  if (prevLayer) prevLayer->nextLayer = nextLayer;
  if (nextLayer) nextLayer->prevLayer = prevLayer;
  if (firstLayer == this) firstLayer = nextLayer;
  for (CAdvLayer* layer = firstLayer; layer; layer = layer->nextLayer) {
    if (layer->parent == this) {
      layer->parent = nullptr;
      layer->parentLost = true;
    }
  }

  FreeCurveSlot(pathX.slot);
  FreeCurveSlot(pathY.slot);
  FreeCurveSlot(alphaTrack.slot);
  FreeCurveSlot(scaleSlotX);
  FreeCurveSlot(scaleSlotY);
  FreeCurveSlot(rotationSlot);
  ReleaseSprites();
  delete layerSub;
  layerSub = nullptr;
  delete workSurface;
  workSurface = nullptr;

  if (CAdvScript* host = LayerScriptHost()) {
    for (int32_t n = 0; n < kLayerSlotCount; ++n) {
      if (host->taskSlots[n] != this) continue;
      host->taskSlots[n] = nullptr;
      if (g_gameData && g_gameData->gameSaveRecord) g_gameData->gameSaveRecord->layers[n].inUse = 0;
    }
  }
}

void CAdvLayer::ReleaseSprites() {
  delete sprite;
  sprite = nullptr;
  delete seeThroughSprite;
  seeThroughSprite = nullptr;
  delete previousSprite;
  previousSprite = nullptr;
}

bool CAdvLayer::SceneSkipping() const {
  return LayerSceneSkipping();
}

CAdvLayer* CAdvLayer::LivingParent() const {
  return parent && parent->alive ? parent : nullptr;
}

bool CAdvLayer::SetParent(CAdvLayer* newParent) {
  for (const CAdvLayer* p = newParent; p; p = p->parent) {
    if (p == this) {
      LogError("layer: a parent that hangs under the layer itself is refused");
      return false;
    }
  }
  parent = newParent;
  parentLost = false;
  return true;
}

bool CAdvLayer::IsSpine() const {
  return sprite && sprite->kind == kSpriteSkeleton;
}

bool CAdvLayer::IsSpritePlaying() const {
  return sprite && sprite->IsPlaying();
}

int32_t CAdvLayer::GetImageWidth() const {
  return SpriteExtentWidth(sprite);
}

int32_t CAdvLayer::GetImageHeight() const {
  return SpriteExtentHeight(sprite);
}

int32_t CAdvLayer::GetX() const {
  return TruncateToInt(positionX);
}

void CAdvLayer::SetPosition(float x, float y) {
  positionX = x;
  positionY = y;
}

void CAdvLayer::SetScale(float sx, float sy) {
  scaleX = sx;
  scaleY = sy;
}

void CAdvLayer::SetPivot(int32_t x, int32_t y) {
  // A pivot restored from a damaged save may lie anywhere; a skeleton layer is measured as twice
  // it, which must stay an int.
  x = TruncateToInt(x, kDrawLimit);
  y = TruncateToInt(y, kDrawLimit);
  pivotX = static_cast<float>(x);
  pivotY = static_cast<float>(y);
  if (sprite) {
    sprite->anchorX = x;
    sprite->anchorY = y;
  }
}

void CAdvLayer::SetMotionIndex(int32_t index) {
  motionIndex = index;
  frameCounter = 0;
}

void CAdvLayer::ResetLayerSub(const std::string& file) {
  delete layerSub;
  layerSub = new CAdvLayerSub();
  layerSub->LoadImage(0, file);
}

bool CAdvLayer::FadeOut(float frames, int32_t delay) {
  // Under one frame the fade could never run (its step divides by the whole frames), and the
  // layer, already out of its slot, would stay on screen.
  if (SceneSkipping() || !(frames >= 1.0f)) {
    delete this;
    return true;
  }
  if (sprite && sprite->kind == kSpriteImage && sprite->sources[0] && sprite->sources[0]->movie) {
    PauseMovieToGraph(sprite->sources[0]->graph);
  }
  fadeFrom = 1.0f;
  fadeTo = 0.0f;
  fadeLength = frames;
  fadeRemaining = frames;
  fadeDelay = static_cast<float>(delay);
  // The bound takes one of the others: this layer may be the one whose update asked for its
  // fade, and that update goes on with it.
  int32_t fading = 0;
  CAdvLayer* nearest = nullptr;
  for (CAdvLayer* layer = firstLayer; layer; layer = layer->nextLayer) {
    if (layer->fadeTo != 0.0f || layer->fadeRemaining <= 0.0f) continue;
    ++fading;
    if (layer == this) continue;
    if (!nearest || layer->fadeDelay + layer->fadeRemaining <
                        nearest->fadeDelay + nearest->fadeRemaining) {
      nearest = layer;
    }
  }
  if (fading > kMaxFadingLayers) delete nearest;
  return false;
}
