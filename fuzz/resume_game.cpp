// Arbitrary bytes as changes to a new game's record, which is then resumed as a loaded game
// (resume_stage.h). The first byte's bit 0 is the automatic window switching option; the rest
// is a list of patches, each a 3-byte little-endian offset into the record (taken modulo its
// size), a length byte and that many bytes (cut at the input's and the record's end), so that
// any field of the 929,339 bytes can be reached from a short input.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "resume_stage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static ResumeStage* stage = new ResumeStage("resume");
  if (size == 0) return 0;
  const bool windowSwitching = (data[0] & 1) != 0;
  ResumeGame(*stage, windowSwitching, [data, size](GameSaveRecord& record) {
    InitGameSaveRecord(record);
    auto* bytes = reinterpret_cast<uint8_t*>(&record);
    size_t at = 1;
    while (at + 4 <= size) {
      const size_t offset =
          (size_t{data[at]} | size_t{data[at + 1]} << 8 | size_t{data[at + 2]} << 16) %
          kGameSaveRecordSize;
      const size_t length =
          std::min({size_t{data[at + 3]}, size - at - 4, kGameSaveRecordSize - offset});
      std::memcpy(bytes + offset, data + at + 4, length);
      at += 4 + length;
    }
  });
  return 0;
}
