// Arbitrary bytes as the game-state half of a save slot. The first byte picks the form: bit 1
// set, the rest is a whole slot file, header included; clear, the rest is the stored block
// itself behind a made header of this version (bit 0: LZSS-compressed), so that every input
// reaches the decoder. Nothing is encoded again: a block is 929,339 bytes. A block that reads
// is then loaded into a game and resumed headless (resume_stage.h; bit 2: the automatic window
// switching option).
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "base/log.h"
#include "resume_stage.h"
#include "settings/save/game_data.h"

namespace {

void PutLe32(uint8_t* at, uint32_t value) {
  for (int i = 0; i < 4; ++i) at[i] = static_cast<uint8_t>(value >> (8 * i));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static ResumeStage* stage = new ResumeStage("slot");
  static CGameData* reader = new CGameData;
  g_pendingLogText.clear();
  if (size == 0) return 0;
  const bool wholeFile = (data[0] & 2) != 0;
  const bool compressed = (data[0] & 1) != 0;
  const uint8_t* stored = data + 1;
  const size_t storedSize = size - 1;
  // Built to its exact size, so the sanitizers see any read past the file.
  std::vector<uint8_t> file;
  if (wholeFile) {
    file.assign(stored, stored + storedSize);
  } else {
    file.reserve(sizeof(SlotFileHeader) + storedSize);
    file.assign(sizeof(SlotFileHeader), 0);
    std::memcpy(file.data(), "tlz", 4);
    PutLe32(file.data() + offsetof(SlotFileHeader, compressed), compressed ? 1 : 0);
    PutLe32(file.data() + offsetof(SlotFileHeader, rawSize), kGameSaveRecordSize);
    PutLe32(file.data() + offsetof(SlotFileHeader, payloadLength),
            static_cast<uint32_t>(storedSize));
    file.insert(file.end(), stored, stored + storedSize);
  }
  if (!reader->ReadSlotFileBytes(file.data(), file.size())) {
    // A made header is of this version.
    if (!wholeFile && reader->versionMismatch != 0) std::abort();
    return 0;
  }
  if (reader->versionMismatch != 0) std::abort();
  // A raw block is taken as stored, the rest of the record zero.
  if (!wholeFile && !compressed) {
    const auto* record = reinterpret_cast<const uint8_t*>(reader->gameSaveRecord);
    if (std::memcmp(record, stored, storedSize) != 0) std::abort();
    for (size_t i = storedSize; i < kGameSaveRecordSize; ++i) {
      if (record[i] != 0) std::abort();
    }
  }
  ResumeGame(*stage, (data[0] & 4) != 0, [](GameSaveRecord& record) {
    std::memcpy(&record, reader->gameSaveRecord, kGameSaveRecordSize);
  });
  return 0;
}
