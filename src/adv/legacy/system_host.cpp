// The host's side of the older system statements: the configuration screen, the caption popup
// in the chapter table's looks and the medal list.
#include <string>

#include "adv/adv_main_links.h"
#include "adv/adv_script.h"
#include "system/extras/medal_system.h"
#include "widgets/popups/information_display.h"

void CAdvScript::OpenConfigScreen(const std::string& page) {
  if (g_advMain.openConfigScreen) g_advMain.openConfigScreen(page);
}

void CAdvScript::OpenInformationDisplay(int32_t frames, const std::string& text) {
  new CInformationDisplay(frames, chapter.textX, chapter.textY, chapter.textSize,
                          chapter.textColour, text, chapter.image, static_cast<float>(chapter.x),
                          static_cast<float>(chapter.y));
}

void CAdvScript::OpenMedalSystem() {
  medalList = new CMedalSystem();
}

void CAdvScript::CloseMedalSystem() {
  delete medalList;
  medalList = nullptr;
}
