// The host's side of the single-word statements of the legacy handler: the face beside the
// message window, layer loads that place only what the line gives, and the CG layer's movie.
#include <cstdint>
#include <string>

#include "adv/adv_main_links.h"
#include "adv/adv_script.h"
#include "adv/layers/adv_layer.h"
#include "adv/window/message_window.h"
#include "base/files/path_utils.h"
#include "base/float_to_int.h"
#include "display/screen_host.h"
#include "settings/global_config.h"

namespace {

bool IsLegacyLayerSlot(int32_t n) {
  return n >= 0 && n < static_cast<int32_t>(kLayerSlots);
}

bool ScreenFullyBlack() {
  return g_advMain.screenFadeLevel && *g_advMain.screenFadeLevel == -1.0f;
}

std::string Lower(std::string text) {
  StringToLower(text);
  return text;
}

// While the 4:3 mode is on, a main CG picture taller than the screen is shown whole.
void FitMainCgToScreen(CAdvLayer& layer, const std::string& lowerName) {
  if (!g_globalConfig || !g_globalConfig->Is4x3Mode()) return;
  if (lowerName.find("cg\\main\\") == std::string::npos) return;
  int32_t width = 0, height = 0;
  LogicalScreenSize(&width, &height);
  const int32_t imageHeight = layer.GetImageHeight();
  if (imageHeight <= height || imageHeight <= 0) return;
  const float scale = static_cast<float>(height) / static_cast<float>(imageHeight);
  layer.SetPosition(0.0f, 0.0f);
  layer.SetScale(scale, scale);
}

}  // namespace

void CAdvScript::SetLegacyFace(const std::string& file, const PicturePlacement& place) {
  CAdvText* window = MessageWindow();
  if (!window) return;
  window->SetFace(file);
  if (place.positioned) {
    window->faceX = TruncateToInt(place.x);
    window->faceY = TruncateToInt(place.y);
  }
  if (place.scaled) {
    window->faceScaleX = place.scaleX;
    window->faceScaleY = place.scaleY;
  }
}

void CAdvScript::LoadLegacyLayer(int32_t n, const std::string& file, const PicturePlacement& place) {
  if (!IsLegacyLayerSlot(n)) return;
  const std::string lowerName = Lower(file);
  CAdvLayer* layer = GetLayer(n);
  // A skeleton already showing this file keeps its animation running.
  const bool keep = layer && layer->IsSpine() && Lower(layer->GetFileName()) == lowerName;
  if (!keep) {
    ReleaseLayer(n);
    if (place.fileEnabled) LoadLayer(n, false, false, file);
    layer = GetLayer(n);
  }
  if (!layer) return;
  layer->SetAlpha(1.0f);
  if (place.positioned) layer->SetPosition(place.x, place.y);
  if (place.scaled) layer->SetScale(place.scaleX, place.scaleY);
  if (place.turned) layer->SetAngle(place.angle);
  FitMainCgToScreen(*layer, lowerName);
}

void CAdvScript::PlayLegacyMovie(int32_t n, const std::string& file, const PicturePlacement& place) {
  if (!IsLegacyLayerSlot(n)) return;
  if (IsFastSkipping() || ScreenFullyBlack()) ReleaseLayer(n);
  FadeOutReplacedLayer(n, 60.0f);
  LoadLayer(n, false, false, file);
  CAdvLayer* layer = GetLayer(n);
  if (!layer) return;
  layer->SetCameraEnabled(false);
  if (place.positioned) layer->SetPosition(place.x, place.y);
  if (place.scaled) {
    layer->SetScale(place.scaleX, place.scaleY);
  } else {
    layer->FitToScreen();
  }
}
