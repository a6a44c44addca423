// Arbitrary bytes as the "kuv.kuvglobal2" file and as its expanded JSON document.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "base/log.h"
#include "settings/global_flag.h"

namespace {

// A document that was read must be stored and read back.
void CheckRoundTrip(const CGlobalFlag& flags) {
  std::vector<uint8_t> bytes = flags.BuildFileBytes();
  if (bytes.empty()) return;  // too large to keep: refused, which is the sound outcome
  CGlobalFlag again(GlobalFlagFile::None);
  if (!again.ParseFileBytes(bytes.data(), bytes.size(), "round trip")) std::abort();
  if (again.seenPictures != flags.seenPictures || again.seenScenes != flags.seenScenes ||
      again.medals.size() != flags.medals.size() ||
      again.globalFlags.size() != flags.globalFlags.size()) {
    std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  {
    CGlobalFlag flags(GlobalFlagFile::None);
    if (flags.ParseFileBytes(data, size, "fuzz")) CheckRoundTrip(flags);
  }
  {
    CGlobalFlag flags(GlobalFlagFile::None);
    if (flags.ParseJson(reinterpret_cast<const char*>(data), size, "fuzz")) {
      CheckRoundTrip(flags);
      flags.CountSeenVariations();
    }
  }
  g_pendingLogText.clear();
  return 0;
}
