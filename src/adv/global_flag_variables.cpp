// The player's global flags and the DLC flags as script variables: GLOBAL(n), DLC(n), DLCON.
#include <string>

#include "adv/adv_main_links.h"
#include "adv/adv_script.h"
#include "settings/global_flag.h"
#include "settings/save/game_data.h"

namespace {

std::string IndexedName(const char* array, int32_t n) {
  return std::string(array) + "(" + std::to_string(n) + ")";
}

}  // namespace

void CAdvScript::PublishGlobalFlags() {
  if (!g_gameData) return;
  for (int32_t n = 0; n < kGlobalFlagVariables; ++n) {
    double value = 0.0;
    if (g_advMain.globalFlag) {
      const auto& flags = g_advMain.globalFlag->globalFlags;
      if (auto found = flags.find(n); found != flags.end()) value = found->second;
    }
    LookUpUpper(IndexedName("GLOBAL", n)).value = value;
  }
  bool anyDlc = false;
  for (int32_t n = 0; n < kDlcCount; ++n) {
    const bool present = dlcPresent[static_cast<size_t>(n)] != 0;
    LookUpUpper(IndexedName("DLC", n)).value = present ? 1.0 : 0.0;
    anyDlc = anyDlc || present;
  }
  if (anyDlc) LookUpUpper("DLCON").value = 1.0;
}

void CAdvScript::CollectGlobalFlags() {
  // Without the game's own table there are no script values: the flags keep what they hold.
  if (!g_gameData || !g_advMain.globalFlag) return;
  for (int32_t n = 0; n < kGlobalFlagVariables; ++n) {
    const ScriptSymbol& symbol = LookUpUpper(IndexedName("GLOBAL", n));
    // A full symbol table gives a stand-in, which holds no value of the script's.
    if (!IsTableSymbol(&symbol)) continue;
    g_advMain.globalFlag->globalFlags[n] = symbol.value;
  }
}
