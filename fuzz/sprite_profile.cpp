// Arbitrary bytes as a sprite profile, looked up the way the sprite loader does.
#include "display/motion/sprite_profile.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

// Parsing fills the shared g_profileSections, which the lookups then read; FreeProfile comes last
// so that no section is left for the next input.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ParseProfileText(std::string_view(reinterpret_cast<const char*>(data), size));
  for (const char* section : {"", "Source", "Motion"}) {
    const int count = GetProfileListCount(section);
    // Keys are numbers from 1 written as text, looked up to 100 however large the count.
    for (int i = 1; i <= count && i <= 100; ++i) {
      if (GetProfileValue(section, std::to_string(i)).size() > kProfileValueMax) std::abort();
    }
  }
  for (const ProfileSection& section : g_profileSections) {
    if (section.name.size() > kProfileNameMax) std::abort();
    if (FindProfileSection(section.name) < 0) std::abort();
  }
  FreeProfile();
  return 0;
}
