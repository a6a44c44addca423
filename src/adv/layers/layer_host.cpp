/*
 * Follows the links in g_advMain afresh on each call; script points to a pointer, so null at
 * either level means no host.
 */
#include "adv/layers/layer_host.h"

#include <string>

#include "adv/adv_main_links.h"
#include "adv/adv_script.h"
#include "settings/global_flag.h"

CAdvScript* LayerScriptHost() {
  return g_advMain.script ? *g_advMain.script : nullptr;
}

bool LayerSceneSkipping() {
  const CAdvScript* host = LayerScriptHost();
  return host && host->IsEndRequested();
}

void MarkLayerPictureSeen(const std::string& file) {
  if (g_advMain.globalFlag) g_advMain.globalFlag->MarkPictureSeen(file);
}
