// Arbitrary bytes as globalconfig.kuvsettings.
#include <cstddef>
#include <cstdint>
#include <string>

#include "base/log.h"
#include "settings/global_config.h"
#include "settings/user_option_ranges.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  g_pendingLogText.clear();
  UserOptions options;
  if (ParseUserOptionsText(reinterpret_cast<const char*>(data), size, "fuzz.kuvsettings",
                           options)) {
    // Every option read lies within what it can take.
    UserOptions held = options;
    if (HoldUserOptionsInRange(held, options, "held") != 0) __builtin_trap();
    std::string rebuilt = BuildUserOptionsText(options);
    UserOptions again;
    // Whatever was read must write out and read back the same (compared as text: NaN != NaN).
    if (!ParseUserOptionsText(rebuilt.data(), rebuilt.size(), "rebuilt.kuvsettings", again) ||
        BuildUserOptionsText(again) != rebuilt) {
      __builtin_trap();
    }
  }
  return 0;
}
