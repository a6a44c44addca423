// Feeds arbitrary bytes to the archive LZ decoder; a stream that decodes is re-encoded and must
// come back unchanged.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "base/archive/archive_lz.h"
#include "base/log.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  g_pendingLogText.clear();
  constexpr uint64_t kMaxDecoded = 1 << 20;
  const int64_t stated = ArchiveLzDecode(data, size, nullptr, 0);
  if (stated < 0 || static_cast<uint64_t>(stated) > kMaxDecoded) return 0;
  std::vector<uint8_t> out(static_cast<size_t>(stated));
  // A bound one short of the stated size must be refused.
  if (stated > 0 && ArchiveLzDecode(data, size, out.data(), stated - 1) != -1) std::abort();
  if (ArchiveLzDecode(data, size, out.data(), out.size()) != stated) return 0;

  std::vector<uint8_t> stream(ArchiveLzEncodeBound(out.size()));
  const uint32_t length =
      ArchiveLzEncode(out.data(), static_cast<uint32_t>(out.size()), stream.data(), false);
  std::vector<uint8_t> again(out.size());
  if (length == 0 || ArchiveLzDecode(stream.data(), length, again.data(), again.size()) != stated ||
      again != out) {
    std::abort();
  }
  return 0;
}
