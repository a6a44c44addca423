// Arbitrary bytes as the "kuv.kuvread3" file and as its expanded archive.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "adv/read_marks.h"
#include "base/log.h"

namespace {

// A table that was read must be written and read back unchanged.
void CheckRoundTrip(const ReadMarks& marks) {
  const std::string archive = SerializeReadMarks(marks);
  ReadMarks again;
  if (!ParseReadMarks(archive.data(), archive.size(), again, "round trip") || again != marks) {
    std::abort();
  }
  std::vector<uint8_t> file;
  if (!EncodeReadMarksFile(marks, file)) return;  // too large to keep: refused
  ReadMarks fromFile;
  if (!DecodeReadMarksFile(file.data(), file.size(), fromFile, "round trip") ||
      fromFile != marks) {
    std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  {
    ReadMarks marks;
    if (DecodeReadMarksFile(data, size, marks, "fuzz")) CheckRoundTrip(marks);
  }
  {
    ReadMarks marks;
    if (ParseReadMarks(reinterpret_cast<const char*>(data), size, marks, "fuzz")) {
      CheckRoundTrip(marks);
    }
  }
  g_pendingLogText.clear();
  return 0;
}
