// Inside the kit: the GCC / clang vector types of the pixel loops written once for every
// processor (the portable blend path, bilinear sampling). 16 bytes: one SSE2 or NEON register,
// so the compiler maps each operation to one or two instructions of either.
#pragma once

#include <cstdint>
#include <cstring>

typedef uint8_t VecU8 __attribute__((vector_size(16)));
typedef uint16_t VecU16 __attribute__((vector_size(16)));
typedef int16_t VecI16 __attribute__((vector_size(16)));
typedef uint32_t VecU32 __attribute__((vector_size(16)));
typedef uint64_t VecU64 __attribute__((vector_size(16)));

inline VecU16 SplatU16(uint16_t v) {
  return VecU16{v, v, v, v, v, v, v, v};
}

// Bytes 0..7 (Lo) or 8..15 (Hi) widened to 16-bit lanes: each byte beside a zero byte, the zero
// on the high side of the lane.
#if __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
inline VecU16 WidenLo(VecU8 v) {
  return (VecU16)__builtin_shufflevector(v, VecU8{}, 0, 16, 1, 17, 2, 18, 3, 19, 4, 20, 5, 21, 6,
                                         22, 7, 23);
}
inline VecU16 WidenHi(VecU8 v) {
  return (VecU16)__builtin_shufflevector(v, VecU8{}, 8, 24, 9, 25, 10, 26, 11, 27, 12, 28, 13, 29,
                                         14, 30, 15, 31);
}
// The low byte of every 16-bit lane of lo, then of hi (lanes already 0..255).
inline VecU8 NarrowU16(VecU16 lo, VecU16 hi) {
  return __builtin_shufflevector((VecU8)lo, (VecU8)hi, 0, 2, 4, 6, 8, 10, 12, 14, 16, 18, 20, 22,
                                 24, 26, 28, 30);
}
#else
inline VecU16 WidenLo(VecU8 v) {
  return (VecU16)__builtin_shufflevector(v, VecU8{}, 16, 0, 17, 1, 18, 2, 19, 3, 20, 4, 21, 5, 22,
                                         6, 23, 7);
}
inline VecU16 WidenHi(VecU8 v) {
  return (VecU16)__builtin_shufflevector(v, VecU8{}, 24, 8, 25, 9, 26, 10, 27, 11, 28, 12, 29, 13,
                                         30, 14, 31, 15);
}
inline VecU8 NarrowU16(VecU16 lo, VecU16 hi) {
  return __builtin_shufflevector((VecU8)lo, (VecU8)hi, 1, 3, 5, 7, 9, 11, 13, 15, 17, 19, 21, 23,
                                 25, 27, 29, 31);
}
#endif

// Two pixels side by side from each of two places (8 unaligned bytes each).
inline VecU8 LoadPixelPairs(const uint32_t* first, const uint32_t* second) {
  uint64_t a, b;
  std::memcpy(&a, first, 8);
  std::memcpy(&b, second, 8);
  return (VecU8)(VecU64{a, b});
}
