// Little-endian reads from a byte range that never step past its end.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>

struct MotionStream {
  const uint8_t* data = nullptr;
  std::size_t size = 0;
  std::size_t pos = 0;

  std::size_t Remaining() const { return size - pos; }
  // False, with nothing read, when fewer than four bytes are left.
  bool ReadU32(uint32_t& value) {
    if (Remaining() < 4) return false;
    const uint8_t* p = data + pos;
    value = static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
            static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
    pos += 4;
    return true;
  }
  bool ReadI32(int32_t& value) {
    uint32_t raw = 0;
    if (!ReadU32(raw)) return false;
    value = static_cast<int32_t>(raw);
    return true;
  }
  bool ReadTag(char (&tag)[4]) {
    if (Remaining() < 4) return false;
    for (char& c : tag) c = static_cast<char>(data[pos++]);
    return true;
  }
  void Skip(std::size_t count) { pos += std::min(count, Remaining()); }
  // The next `count` bytes (fewer at the end) as a stream of their own.
  MotionStream Sub(std::size_t count) const {
    return MotionStream{data + pos, std::min(count, Remaining()), 0};
  }
};
