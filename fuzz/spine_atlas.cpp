// Arbitrary bytes as a text atlas: an accepted atlas's regions name existing pages and find
// themselves by name.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "kit/spine.h"

// Parses with a texture hook that loads nothing and only counts its calls, then checks the
// outcome: a refused atlas must give an error text, and an accepted one must have asked for
// exactly one texture per page.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string error;
  int loads = 0;
  const SpineTextureHooks hooks{[&loads](const std::string&, int* w, int* h) -> void* {
                                  ++loads;
                                  *w = 16;
                                  *h = 16;
                                  return nullptr;
                                },
                                [](void*) {}};
  const auto atlas =
      SpineAtlas::Parse(reinterpret_cast<const char*>(data), size, "folder", hooks, &error);
  if (!atlas) {
    if (error.empty()) std::abort();
    return 0;
  }
  if (static_cast<size_t>(loads) != atlas->pages.size()) std::abort();
  for (const SpineAtlasRegion& region : atlas->regions) {
    if (region.page < 0 || static_cast<size_t>(region.page) >= atlas->pages.size()) std::abort();
    // Only a non-null result is asked for, so regions sharing a name pass whichever is found.
    if (!atlas->FindRegion(region.name)) std::abort();
  }
  return 0;
}
