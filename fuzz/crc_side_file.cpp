// Arbitrary bytes as a ".crc" side file.
#include "net/crc_side_file.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

// Aborts when the parser accepts a text but yields a size of 10^19 or more, the smallest
// twenty-digit number.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  CrcSideFile side;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  if (ParseCrcSideFile(text, &side) && side.size >= 10000000000000000000ull) std::abort();
  return 0;
}
