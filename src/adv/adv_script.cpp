// The least the main object needs of the script host until the real one is built: it shows the
// sample game's title screen in place of a title script.
#include "adv/adv_script.h"

#include "adv/title_stand_in.h"
#include "base/log.h"

CAdvScript::~CAdvScript() {
  delete titleScreen;
}

void CAdvScript::LoadSystemAndScript(std::string) {
  scriptsNotStopped = 0;
  if (titleScreen) return;
  if (!CTitleStandIn::HasFiles()) {
    LogInfo(
        "No title screen: the data folder lacks the generated title files (scripts/run "
        "makes them)");
    return;
  }
  titleScreen = new CTitleStandIn(&titleScreen);
}
