// Opens arbitrary bytes as an archive in memory; when it opens, lists every folder and reads
// every file, each with a seek back and a second read.
#include <cstdint>
#include <string>
#include <vector>

#include "base/archive/archive_reader.h"
#include "base/log.h"

namespace {

void ReadFile(const ArchiveReader& reader, const std::string& path) {
  ArchiveFileStream stream;
  if (stream.ArchiveStreamOpen(reader, path, false) != 0) return;
  std::vector<uint8_t> buffer(4099);
  while (stream.ArchiveStreamRead(buffer.data(), buffer.size()) != 0) {
  }
  stream.ArchiveStreamSeek(-3, 2);
  stream.ArchiveStreamRead(buffer.data(), buffer.size());
}

void Walk(ArchiveReader& reader, const std::string& folder, int depth) {
  if (depth > 32) return;
  ArchiveFindState state;
  ArchiveFindData data;
  for (int r = reader.ArchiveFindFirst(folder + "*", state, data); r == 0;
       r = reader.ArchiveFindNext(state, data)) {
    if (data.name == "." || data.name == "..") continue;
    if (data.isFolder) {
      Walk(reader, folder + data.name + "\\", depth + 1);
    } else {
      ReadFile(reader, folder + data.name);
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  g_pendingLogText.clear();
  for (const char* key : {static_cast<const char*>(nullptr), "FUZZKEY12345"}) {
    ArchiveReader reader;
    if (reader.OpenArchiveFromMemory(data, size, key, false) != 0) continue;
    Walk(reader, "\\", 0);
    reader.ChangeArchiveFolder("..");
  }
  return 0;
}
