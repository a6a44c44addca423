// DDS files written for tests: the header with its pixel format, then the given top level.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

inline void Put32(std::vector<uint8_t>& out, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) out[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

inline uint32_t FourCC(const char* name) {
  return uint32_t(uint8_t(name[0])) | uint32_t(uint8_t(name[1])) << 8 |
         uint32_t(uint8_t(name[2])) << 16 | uint32_t(uint8_t(name[3])) << 24;
}

struct DdsFormat {
  uint32_t flags = 0, fourCC = 0, bits = 0, masks[4] = {0, 0, 0, 0};
  uint32_t caps2 = 0;
};

inline std::vector<uint8_t> Dds(uint32_t width, uint32_t height, const DdsFormat& f,
                                const std::vector<uint8_t>& payload) {
  // The header and the payload in one block from the start (growing a vector of a known 128 bytes
  // makes g++ 12 warn falsely at -O2 and above).
  std::vector<uint8_t> out(128 + payload.size(), 0);
  std::copy(payload.begin(), payload.end(), out.begin() + 128);
  out[0] = 'D', out[1] = 'D', out[2] = 'S', out[3] = ' ';
  Put32(out, 4, 124);
  Put32(out, 8, 0x1007);  // caps, height, width, pixel format
  Put32(out, 12, height);
  Put32(out, 16, width);
  Put32(out, 76, 32);
  Put32(out, 80, f.flags);
  Put32(out, 84, f.fourCC);
  Put32(out, 88, f.bits);
  for (int i = 0; i < 4; ++i) Put32(out, 92 + 4 * i, f.masks[i]);
  Put32(out, 108, 0x1000);
  Put32(out, 112, f.caps2);
  return out;
}
