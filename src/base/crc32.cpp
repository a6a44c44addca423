/*
 * Computes the checksum a byte at a time through a 256-entry table built on the first call.
 */
#include "base/crc32.h"

#include <array>

namespace {

const std::array<uint32_t, 256>& Crc32Table() {
  static const std::array<uint32_t, 256> table = [] {
    std::array<uint32_t, 256> t{};
    for (uint32_t i = 0; i < 256; ++i) {
      uint32_t c = i;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[i] = c;
    }
    return t;
  }();
  return table;
}

}  // namespace

uint32_t Crc32(const void* data, size_t size, uint32_t previous) {
  const auto& table = Crc32Table();
  const auto* p = static_cast<const uint8_t*>(data);
  // Undoes the inversion that ended the previous call, so checksums of consecutive pieces chain;
  // the default 0 becomes 0xFFFFFFFF.
  uint32_t crc = ~previous;
  for (size_t i = 0; i < size; ++i) crc = table[(crc ^ p[i]) & 0xFF] ^ (crc >> 8);
  return ~crc;
}
