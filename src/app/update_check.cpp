// The main object's check for a newer version, before the script host exists.
#include "net/update_check.h"

#include "app/main_object.h"
#include "net/network.h"
#include "settings/default_settings.h"
#include "settings/global_config.h"

namespace {

// The sink is a plain function without an object, so it goes through g_main.
void DrawDownloadProgress(float fraction, int32_t kind) {
  if (g_main != nullptr) g_main->DrawProgressScreen(fraction, kind);
}

}  // namespace

bool CMain::CheckForUpdate() {
  // Without settings there is nothing to check, and true lets the start-up go on.
  if (g_defaultSettings == nullptr) return true;
  UpdateCheckSettings settings;
  // The design must offer the network option; the user's own choice counts only once a global
  // configuration exists.
  settings.networkAllowed = g_defaultSettings->configDesign.enableNetworkConfig &&
                            (g_globalConfig == nullptr || g_globalConfig->enableNetwork);
  settings.informationUrl = g_defaultSettings->updateInformationUrl;
  settings.fileUrl = g_defaultSettings->updateFileUrl;
  settings.title = g_defaultSettings->title;
  settings.version = g_defaultSettings->version;
  SetDownloadProgressSink(DrawDownloadProgress);
  const bool goOn = RunUpdateCheck(settings);
  // The sink is set only while the check runs.
  SetDownloadProgressSink(nullptr);
  return goOn;
}
