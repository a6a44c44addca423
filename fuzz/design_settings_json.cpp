// Arbitrary bytes as each of the six design-settings files.
#include <cstddef>
#include <cstdint>
#include <string>

#include "base/log.h"
#include "settings/design_records_json.h"

namespace {

template <class Record>
void ParseAndRebuild(const char* text, size_t size) {
  Record record;
  if (ParseDesignText(text, size, "fuzz.kuvsettings", record)) {
    // Whatever was read must write out and read back.
    std::string rebuilt = BuildDesignText(record);
    Record again;
    if (!ParseDesignText(rebuilt.data(), rebuilt.size(), "rebuilt.kuvsettings", again)) {
      __builtin_trap();
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  g_pendingLogText.clear();
  const char* text = reinterpret_cast<const char*>(data);
  ParseAndRebuild<SystemDesignSettings>(text, size);
  ParseAndRebuild<ConfigDesignSettings>(text, size);
  ParseAndRebuild<ModuleDesignSettings>(text, size);
  ParseAndRebuild<MessageDesignSettings>(text, size);
  ParseAndRebuild<BacklogDesignSettings>(text, size);
  ParseAndRebuild<SoundEffectSettings>(text, size);
  return 0;
}
