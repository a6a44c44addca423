// The host's side of the LAYER statements: what they do to the layers of slots 0..127.
#include <string>

#include "adv/adv_main_links.h"
#include "adv/adv_script.h"
#include "adv/layers/adv_layer.h"
#include "adv/layers/layer_host.h"
#include "display/curve_eval.h"
#include "display/screen_host.h"
#include "display/sprite.h"
#include "settings/global_config.h"
#include "settings/save/game_data.h"
#include "settings/save/game_save_record.h"

namespace {

// Without a linked fade level the screen counts as not black. The comparison is exact: a level
// still on its way to -1 does not count either.
bool ScreenBlack() {
  return g_advMain.screenFadeLevel && *g_advMain.screenFadeLevel == -1.0f;
}

// Fades act at once while the story is fast-forwarded, the screen is fully black, or effects
// are turned low.
bool FadesAtOnce(CAdvScript& host) {
  if (host.IsFastSkipping() || ScreenBlack()) return true;
  return g_globalConfig && g_globalConfig->effectMode < 2;
}

// The slot number is not checked here, so the caller must already have found a layer in slot n.
void ForgetSavedLayer(int32_t n) {
  if (g_gameData && g_gameData->gameSaveRecord) g_gameData->gameSaveRecord->layers[n].inUse = 0;
}

}  // namespace

// Fills slot n and places its layer. With place.fileEnabled off, a layer that is not kept is
// released and nothing takes its place, so the function ends at the null test.
void CAdvScript::LoadStoryLayer(int32_t n, const std::string& file, bool legacy,
                                const ScriptLayerPlacement& place) {
  CAdvLayer* layer = GetLayer(n);
  // The same skeleton loaded again keeps running as it is.
  const bool keep = layer && layer->IsSpine() && layer->GetFileName() == file;
  if (!keep) {
    // LoadLayer overwrites the slot without freeing its layer, so the old one has to go first.
    if (layer) ReleaseLayer(n);
    if (place.fileEnabled) LoadLayer(n, false, false, file);
    layer = GetLayer(n);
  }
  if (!layer) return;
  layer->SetAlpha(1.0f);
  if (legacy) {
    layer->SetCameraEnabled(false);
    layer->SetPivot(0, 0);
  }
  layer->SetPosition(place.x, place.y);
  // Without place.scaled, scale and angle are left alone, so a kept skeleton goes on with the ones
  // it had.
  if (place.scaled) {
    layer->SetScale(place.scaleX, place.scaleY);
    layer->SetAngle(place.angle);
  }
}

void CAdvScript::ReleaseStoryLayer(int32_t n) {
  ReleaseLayer(n);
}

void CAdvScript::FadeStoryLayer(int32_t n, bool in, float frames, int32_t delay) {
  CAdvLayer* layer = GetLayer(n);
  const bool atOnce = FadesAtOnce(*this);
  if (in) {
    if (!layer) return;
    layer->fadeFrom = 0.0f;
    layer->fadeTo = 1.0f;
    // A fade in that acts at once is still a fade, of one frame and without delay.
    layer->fadeLength = atOnce ? 1.0f : frames;
    layer->fadeRemaining = layer->fadeLength;
    layer->fadeDelay = atOnce ? 0.0f : static_cast<float>(delay);
    return;
  }
  // An empty slot comes here too: ReleaseLayer then still clears the in-use mark of its saved
  // record.
  if (atOnce || !layer) {
    ReleaseLayer(n);
    return;
  }
  // Out of the slot and its record first: the fading layer deletes itself at the end.
  DetachLayer(n);
  // The destructor clears a record only through the slot that points to the layer. After the
  // detach it finds none, so the record is cleared here.
  ForgetSavedLayer(n);
  // FadeOut may delete the layer before it returns, for instance with frames below 1, so the
  // pointer must not be used afterwards.
  layer->FadeOut(frames, delay);
}

void CAdvScript::SetStoryLayerAlpha(int32_t n, float alpha) {
  if (CAdvLayer* layer = GetLayer(n)) layer->SetAlpha(alpha);
}

void CAdvScript::SetStoryLayerDrawMode(int32_t n, int32_t mode) {
  if (CAdvLayer* layer = GetLayer(n)) layer->drawMode = mode;
}

void CAdvScript::SetStoryLayerAnimation(int32_t n, const std::string& name, bool once) {
  if (CAdvLayer* layer = GetLayer(n)) layer->SetSpineAnimation(name, once);
}

void CAdvScript::PasteOnStoryLayer(int32_t n, int32_t x, int32_t y, int32_t kind,
                                   const std::string& file, float alpha) {
  if (CAdvLayer* layer = GetLayer(n)) layer->PasteImage(x, y, kind, file, alpha);
  // The picture counts as seen even when the slot is empty and nothing was pasted.
  MarkLayerPictureSeen(file);
}

void CAdvScript::MoveStoryLayer(int32_t n, float frames, float x, float y) {
  CAdvLayer* layer = GetLayer(n);
  if (!layer) return;
  // The keys of an earlier path and its curves go first, so that the new path has just two keys
  // per axis.
  layer->ReleaseCurves();
  // Each key is a frame and a value. A move to x = 400 in 30 frames gives {0, 0} and {30, 400};
  // the 0 stands for the layer's present position, not for the screen's edge.
  layer->pathX.points = {{0.0f, 0.0f}, {frames, x}};
  layer->pathY.points = {{0.0f, 0.0f}, {frames, y}};
  layer->StartPositionPath(kCurveEaseOutSteps, false);
}

void CAdvScript::PlayStoryMovie(int32_t n, const std::string& file,
                                const ScriptLayerPlacement& place) {
  // With the old layer released here, FadeOutReplacedLayer finds an empty slot and does nothing.
  if (GetLayer(n) && (IsFastSkipping() || ScreenBlack())) ReleaseLayer(n);
  // The old picture fades out just above the movie that takes its slot.
  FadeOutReplacedLayer(n, 60.0f);
  LoadLayer(n, false, false, file);
  CAdvLayer* layer = GetLayer(n);
  if (!layer) return;
  layer->SetPosition(place.x, place.y);
  if (place.scaled) layer->SetScale(place.scaleX, place.scaleY);
  if (g_globalConfig && g_globalConfig->Is4x3Mode()) {
    int32_t width = 0, height = 0;
    LogicalScreenSize(&width, &height);
    const int32_t imageHeight = layer->GetImageHeight();
    // A picture taller than the screen is shrunk to its height, which overrides the given place
    // and scale. With a screen height of 720 and a picture height of 1080 both axes get 720 /
    // 1080, about 0.67.
    if (imageHeight > height) {
      const float scale = static_cast<float>(height) / static_cast<float>(imageHeight);
      layer->SetPosition(0.0f, 0.0f);
      layer->SetScale(scale, scale);
    }
  }
}

bool CAdvScript::IsStoryLayerPlaying(int32_t n) {
  const CAdvLayer* layer = GetLayer(n);
  // False as well for an empty slot and for a layer without a sprite.
  return layer && layer->sprite && layer->sprite->IsPlaying();
}
