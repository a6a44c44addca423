// Feeds arbitrary bytes to the archive Huffman decoder; a stream that decodes is re-encoded and
// must come back unchanged.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "base/archive/archive_huffman.h"
#include "base/log.h"

// Asks the decoder for the stated size without a buffer, decodes with that much room, and passes
// only a full, non-empty result on to the encoder.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  g_pendingLogText.clear();
  constexpr uint64_t kMaxDecoded = 1 << 20;
  const int64_t stated = ArchiveHuffmanDecode(data, size, nullptr, 0);
  if (stated < 0 || static_cast<uint64_t>(stated) > kMaxDecoded) return 0;
  std::vector<uint8_t> out(static_cast<size_t>(stated));
  // With 5 bytes stated, a bound of 4 must give -1; a stated 0 has no smaller bound to try.
  if (stated > 0 && ArchiveHuffmanDecode(data, size, out.data(), stated - 1) != -1) std::abort();
  if (ArchiveHuffmanDecode(data, size, out.data(), out.size()) != stated) return 0;
  if (out.empty()) return 0;

  // The call without a buffer gives the encoded length, and the real call below must return that
  // same length.
  std::vector<uint8_t> stream(ArchiveHuffmanEncode(out.data(), out.size(), nullptr, 0));
  std::vector<uint8_t> again(out.size());
  if (ArchiveHuffmanEncode(out.data(), out.size(), stream.data(), stream.size()) != stream.size() ||
      ArchiveHuffmanDecode(stream.data(), stream.size(), again.data(), again.size()) != stated ||
      again != out) {
    std::abort();
  }
  return 0;
}
