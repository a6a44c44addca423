// Decodes arbitrary streams: the first three bytes give the length to produce (at most 1 MiB),
// the rest is the stream. Short results are encoded again and must round-trip.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "base/log.h"
#include "base/lzss.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  g_pendingLogText.clear();
  if (size < 3) return 0;
  const std::size_t length = (data[0] | (data[1] << 8) | (data[2] << 16)) % (1024 * 1024 + 1);
  auto state = std::make_unique<LzssState>();
  std::vector<uint8_t> out(length);
  if (LzssDecode(*state, data + 3, size - 3, out.data(), length) != 0) return 0;
  if (length > 64 * 1024) return 0;

  std::vector<uint8_t> stream;
  if (LzssEncode(*state, out.data(), out.size(), stream) != 0) std::abort();
  std::vector<uint8_t> again(length);
  if (LzssDecode(*state, stream.data(), stream.size(), again.data(), length) != 0 || again != out) {
    std::abort();
  }
  return 0;
}
