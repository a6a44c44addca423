// The host's side of the medal statements: the medal-get popup.
#include <string>

#include "adv/adv_main_links.h"
#include "adv/adv_script.h"
#include "settings/global_flag.h"
#include "widgets/popups/get_medal.h"

// The popup records the medal as got (2) in the player's flags; the whole line is UTF-8.
void CAdvScript::ShowMedalGet(int32_t n) {
  if (n < 0 || n >= kMedalCount) return;
  const MedalEntry& medal = medals[static_cast<size_t>(n)];
  if (!medal.present) return;
  // Marks the medal got; a medal got before shows and plays nothing.
  new CGetMedal(n, medal.file, "「" + medal.title + "」を手に入れました", g_advMain.globalFlag);
}
