#include "adv/layers/layer_host.h"

#include <string>

#include "adv/adv_script.h"
#include "settings/global_flag.h"

LayerHost g_layerHost;

CAdvScript* LayerScriptHost() {
  return g_layerHost.script ? *g_layerHost.script : nullptr;
}

bool LayerSceneSkipping() {
  const CAdvScript* host = LayerScriptHost();
  return host && host->IsEndRequested();
}

void MarkLayerPictureSeen(const std::string& file) {
  if (g_layerHost.globalFlag) g_layerHost.globalFlag->MarkPictureSeen(file);
}
