// Joining the names an effect stores to the effect's folder.
#include "kit/effect/load/effect_file_names.h"

#include <string_view>

const char* EffectNameRefused(const std::string& name) {
  if (name.find('\0') != std::string::npos) return "the name holds a 0 character";
  // An empty name gets past this test, since name[0] then reads the string's terminating 0.
  if (name[0] == '\\' || (name.size() >= 2 && name[1] == ':')) {
    return "an absolute name leads out of the effect's folder";
  }
  return nullptr;
}

// `folder` must be empty or end with a separator, as EffectFolderOf returns it, because parts are
// appended to it directly.
bool JoinEffectName(const std::string& folder, const std::string& name, std::string* joined,
                    bool* climbs) {
  std::string out = folder;
  *climbs = false;
  for (size_t start = 0; start <= name.size();) {
    size_t end = name.find('\\', start);
    if (end == std::string::npos) end = name.size();
    const std::string_view part(name.data() + start, end - start);
    start = end + 1;
    if (part.empty() || part == ".") continue;
    if (part != "..") {
      out.append(part);
      // Only a part with a separator after it gets one, so a final file name stays bare.
      if (end != name.size()) out += '\\';
      continue;
    }
    *climbs = true;
    // `out` is empty or ends with a separator: drop its last folder.
    const std::string_view kept(out.data(), out.empty() ? 0 : out.size() - 1);
    const size_t cut = kept.find_last_of("/\\");
    // With `out` as "a\b\", `kept` is "a\b", `last` is "b" and `out` shrinks to "a\".
    const std::string_view last = kept.substr(cut == std::string_view::npos ? 0 : cut + 1);
    // On this failure `joined` is left untouched, while `climbs` is already true.
    if (last.empty() || last == "." || last == "..") return false;
    out.resize(cut == std::string_view::npos ? 0 : cut + 1);
  }
  *joined = std::move(out);
  return true;
}

std::string EffectFolderOf(const std::string& effectName) {
  const size_t end = effectName.find_last_of("/\\");
  return end == std::string::npos ? std::string() : effectName.substr(0, end + 1);
}
