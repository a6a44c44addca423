// The speaker-name patterns of the message design settings that choose a message font.
#include <string>

#include "adv/adv_script.h"
#include "settings/default_settings.h"

void CAdvScript::CompileNamePatterns() {
  namePatterns.clear();
  if (!g_defaultSettings) return;
  const auto& entries = g_defaultSettings->messageDesign.nameData;
  namePatterns.reserve(entries.size());
  for (size_t i = 0; i < entries.size(); ++i) {
    const std::string what = "nameData " + std::to_string(i);
    // Empty and invalid patterns are added too, which keeps pattern i in step with nameData entry
    // i; FindNameData returns that index.
    namePatterns.emplace_back(entries[i].name, what.c_str());
  }
}

// The first pattern found anywhere in the name wins, so the order of the entries matters; -1 means
// none fits.
int32_t CAdvScript::FindNameData(const std::string& name) const {
  if (name.empty()) return -1;
  for (size_t i = 0; i < namePatterns.size(); ++i) {
    if (namePatterns[i].Search(name)) return static_cast<int32_t>(i);
  }
  return -1;
}
