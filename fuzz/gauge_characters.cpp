// Arbitrary bytes as the gauge characters' table, read from a file: at most two characters, each
// with a key in upper case and a key and icon name within their bounds.
#include "widgets/gauges/gauge_characters.h"

#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "base/log.h"
#include "scratch_folder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string path = [] {
    const std::string folder = FuzzScratchFolder("gauge_characters");
    std::filesystem::create_directories(folder);
    return folder + "characters.xml";
  }();
  static const bool cleanUp =
      std::atexit([] { std::filesystem::remove_all(std::filesystem::path(path).parent_path()); }) ==
      0;
  (void)cleanUp;
  std::ofstream(path, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  const std::vector<GaugeCharacter> table = ReadGaugeCharacters(path);
  if (table.size() > kGaugeCharacterCount) std::abort();
  for (const GaugeCharacter& character : table) {
    if (character.key.empty() || character.key.size() > kGaugeKeyLimit) std::abort();
    if (character.icon.size() > kGaugeIconLimit) std::abort();
    for (char c : character.key) {
      if (std::islower(static_cast<unsigned char>(c))) std::abort();
    }
  }
  g_pendingLogText.clear();
  return 0;
}
