// SSE2 and AVX2 blend spans (chosen at run time); both agree bit for bit with the scalar
// reference of blend.cpp.
#include "kit/blend.h"

#if defined(__x86_64__)

#include <immintrin.h>

#include <cstring>

namespace {

// PremulToStraight for every (a, c), indexed [a * 256 + c].
const uint8_t* StraightTable() {
  // Built once, on the first call, which C++ guards against several threads arriving together;
  // later calls just return the pointer. The array is static inside the lambda, so it outlives it.
  static const auto* table = [] {
    static uint8_t t[256 * 256];
    for (uint32_t a = 0; a < 256; ++a) {
      // The index puts alpha first but PremulToStraight takes the colour first. Alpha 128 with
      // colour 64 is entry 32832.
      for (uint32_t c = 0; c < 256; ++c) t[a * 256 + c] = static_cast<uint8_t>(PremulToStraight(c, a));
    }
    return t;
  }();
  return table;
}

namespace sse2 {

// The kernels included below are compiled inside this namespace and again inside avx2, so both
// must offer the same helper names with the same meaning. maybe_unused quiets warnings for helpers
// that a kernel does not call.
#define KFN [[maybe_unused]] static inline __attribute__((always_inline))
using V = __m128i;
// Pixels per vector: 128 bits hold four of 32 bits.
constexpr int kLanes = 4;

// The unaligned load and store let a span begin at any pixel.
KFN V Load(const uint32_t* p) { return _mm_loadu_si128(reinterpret_cast<const V*>(p)); }
KFN void Store(uint32_t* p, V v) { _mm_storeu_si128(reinterpret_cast<V*>(p), v); }
KFN V Set32(uint32_t v) { return _mm_set1_epi32(static_cast<int>(v)); }
KFN V Set16(uint16_t v) { return _mm_set1_epi16(static_cast<short>(v)); }
// One pixel's 16-bit lanes, low to high (b, g, r, a), for both pixels of a half.
KFN V Set16x4(uint16_t b, uint16_t g, uint16_t r, uint16_t a) {
  return _mm_setr_epi16(b, g, r, a, b, g, r, a);
}
// Interleaving with zeros widens each byte to 16 bits; Lo16 takes pixels 0 and 1, Hi16 takes 2 and
// 3.
KFN V Lo16(V v) { return _mm_unpacklo_epi8(v, _mm_setzero_si128()); }
KFN V Hi16(V v) { return _mm_unpackhi_epi8(v, _mm_setzero_si128()); }
// Lanes are read as signed and clamped to a byte: 300 becomes 255, and a lane of 0x8000 or more
// counts as negative and becomes 0.
KFN V Pack16(V lo, V hi) { return _mm_packus_epi16(lo, hi); }
// Keeps the low 16 bits, enough for a product of two bytes, at most 65025.
KFN V Mul16(V a, V b) { return _mm_mullo_epi16(a, b); }
KFN V Add16(V a, V b) { return _mm_add_epi16(a, b); }
// Stops at 0 instead of wrapping: 10 minus 20 gives 0.
KFN V SubSat16(V a, V b) { return _mm_subs_epu16(a, b); }
// The upper half of the unsigned 32-bit product, that is a * b >> 16: 512 times 256 gives 2.
KFN V MulHi16(V a, V b) { return _mm_mulhi_epu16(a, b); }
// The comparison is signed, so lanes must stay at or below 32767 to be ordered rightly.
KFN V Min16(V a, V b) { return _mm_min_epi16(a, b); }
KFN V And(V a, V b) { return _mm_and_si128(a, b); }
KFN V Or(V a, V b) { return _mm_or_si128(a, b); }
// The first argument is the one inverted: the result is b where mask has zero bits.
KFN V AndNot(V mask, V b) { return _mm_andnot_si128(mask, b); }
KFN V Xor(V a, V b) { return _mm_xor_si128(a, b); }
// Alpha is lane 3 of each pixel; this copies it over all four lanes, ready to multiply every
// channel.
KFN V AlphaOf16(V v) {
  return _mm_shufflehi_epi16(_mm_shufflelo_epi16(v, _MM_SHUFFLE(3, 3, 3, 3)),
                             _MM_SHUFFLE(3, 3, 3, 3));
}
KFN bool AllZero(V v) { return _mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_setzero_si128())) == 0xFFFF; }
KFN bool AllOpaqueAlpha(V v) {
  // The mask has one bit per byte, and 0x8888 picks bytes 3, 7, 11 and 15, the alphas; colour
  // bytes may hold anything.
  return (_mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_set1_epi32(-1))) & 0x8888) == 0x8888;
}
// Each pixel's coverage byte repeated over its four channels.
KFN V LoadCoverage(const uint8_t* k) {
  int32_t word;
  // Reads exactly one byte per lane, with no demand on alignment.
  std::memcpy(&word, k, 4);
  const V x = _mm_cvtsi32_si128(word);
  // Doubling twice turns k0 k1 into k0 k0 k1 k1, then into four copies of each.
  const V pairs = _mm_unpacklo_epi8(x, x);
  return _mm_unpacklo_epi16(pairs, pairs);
}

#include "kit/blend_simd.inc"

#undef KFN
}  // namespace sse2

namespace avx2 {

// The target attribute allows AVX2 instructions in these functions alone, while the rest of the
// file keeps the build's own target. They must therefore run only after the CPU check.
#define KFN [[maybe_unused]] static inline __attribute__((always_inline, target("avx2")))
using V = __m256i;
constexpr int kLanes = 8;

KFN V Load(const uint32_t* p) { return _mm256_loadu_si256(reinterpret_cast<const V*>(p)); }
KFN void Store(uint32_t* p, V v) { _mm256_storeu_si256(reinterpret_cast<V*>(p), v); }
KFN V Set32(uint32_t v) { return _mm256_set1_epi32(static_cast<int>(v)); }
KFN V Set16(uint16_t v) { return _mm256_set1_epi16(static_cast<short>(v)); }
KFN V Set16x4(uint16_t b, uint16_t g, uint16_t r, uint16_t a) {
  return _mm256_setr_epi16(b, g, r, a, b, g, r, a, b, g, r, a, b, g, r, a);
}
// Unpack and pack work within each 128-bit lane, so a Lo16/Hi16/Pack16 round trip keeps the
// pixel order.
KFN V Lo16(V v) { return _mm256_unpacklo_epi8(v, _mm256_setzero_si256()); }
// Lo16 holds pixels 0, 1, 4 and 5, and this one 2, 3, 6 and 7.
KFN V Hi16(V v) { return _mm256_unpackhi_epi8(v, _mm256_setzero_si256()); }
KFN V Pack16(V lo, V hi) { return _mm256_packus_epi16(lo, hi); }
KFN V Mul16(V a, V b) { return _mm256_mullo_epi16(a, b); }
KFN V Add16(V a, V b) { return _mm256_add_epi16(a, b); }
KFN V SubSat16(V a, V b) { return _mm256_subs_epu16(a, b); }
KFN V MulHi16(V a, V b) { return _mm256_mulhi_epu16(a, b); }
KFN V Min16(V a, V b) { return _mm256_min_epi16(a, b); }
KFN V And(V a, V b) { return _mm256_and_si256(a, b); }
KFN V Or(V a, V b) { return _mm256_or_si256(a, b); }
KFN V AndNot(V mask, V b) { return _mm256_andnot_si256(mask, b); }
KFN V Xor(V a, V b) { return _mm256_xor_si256(a, b); }
KFN V AlphaOf16(V v) {
  return _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(v, _MM_SHUFFLE(3, 3, 3, 3)),
                                _MM_SHUFFLE(3, 3, 3, 3));
}
KFN bool AllZero(V v) {
  // All 32 mask bits set read as -1 in a signed int.
  return _mm256_movemask_epi8(_mm256_cmpeq_epi8(v, _mm256_setzero_si256())) == -1;
}
KFN bool AllOpaqueAlpha(V v) {
  const uint32_t m =
      static_cast<uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(v, _mm256_set1_epi32(-1))));
  return (m & 0x88888888u) == 0x88888888u;
}
KFN V LoadCoverage(const uint8_t* k) {
  const __m128i x = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(k));
  const __m128i pairs = _mm_unpacklo_epi8(x, x);
  // The low unpack covers pixels 0 to 3 and the high one 4 to 7, so they are joined as lower and
  // upper lane. A 256-bit unpack would work within each lane and not spread the eight bytes in
  // order.
  return _mm256_inserti128_si256(_mm256_castsi128_si256(_mm_unpacklo_epi16(pairs, pairs)),
                                 _mm_unpackhi_epi16(pairs, pairs), 1);
}

#include "kit/blend_simd.inc"

#undef KFN
}  // namespace avx2

// The cap on the level; 2 leaves the choice to the CPU.
int g_simdLimit = 2;

int CpuSimdLevel() {
  // Asked once and kept. Level 1 needs no test because SSE2 belongs to every x86-64 CPU.
  static const int level = __builtin_cpu_supports("avx2") ? 2 : 1;
  return level;
}

}  // namespace

// Returns the level in effect, not the one asked for: 2 on a CPU without AVX2 gives 1, and 0 turns
// the SIMD paths off.
int SetBlendSimdLevel(int level) {
  g_simdLimit = level;
  return BlendSimdLevel();
}

// The smaller of cap and CPU level, so a cap set too high cannot lead to AVX2 code on a CPU
// without it.
int BlendSimdLevel() { return g_simdLimit < CpuSimdLevel() ? g_simdLimit : CpuSimdLevel(); }

// This wrapper carries the avx2 target itself, since an always_inline AVX2 function cannot be
// inlined into a caller lacking it; the dispatcher below has to run on any CPU.
__attribute__((target("avx2"))) static bool SpanAvx2(uint32_t* dst, const uint32_t* src, int n,
                                                     const BlendSetup& setup,
                                                     const uint32_t* vertex,
                                                     const uint8_t* coverage) {
  return avx2::Span(dst, src, n, setup, vertex, coverage);
}

__attribute__((target("avx2"))) static bool SolidSpanAvx2(uint32_t* dst, uint32_t color, int n,
                                                          const BlendSetup& setup,
                                                          const uint8_t* coverage) {
  return avx2::SolidSpan(dst, color, n, setup, coverage);
}

bool BlendSpanSimd(uint32_t* dst, const uint32_t* src, int n, const BlendSetup& setup,
                   const uint32_t* vertexColors, const uint8_t* coverage) {
  switch (BlendSimdLevel()) {
    case 2: return SpanAvx2(dst, src, n, setup, vertexColors, coverage);
    case 1: return sse2::Span(dst, src, n, setup, vertexColors, coverage);
    // False with dst untouched: the caller has to blend the span with the scalar code.
    default: return false;
  }
}

// Same choice of level for a span of one colour, which has no source pixels or vertex colours.
bool BlendSolidSpanSimd(uint32_t* dst, uint32_t color, int n, const BlendSetup& setup,
                        const uint8_t* coverage) {
  switch (BlendSimdLevel()) {
    case 2: return SolidSpanAvx2(dst, color, n, setup, coverage);
    case 1: return sse2::SolidSpan(dst, color, n, setup, coverage);
    default: return false;
  }
}

#else  // no SIMD paths: the scalar reference does everything

// The request is ignored and the level stays 0, so both span functions below report false and
// callers take the scalar path.
int SetBlendSimdLevel(int) { return 0; }
int BlendSimdLevel() { return 0; }
bool BlendSpanSimd(uint32_t*, const uint32_t*, int, const BlendSetup&, const uint32_t*,
                   const uint8_t*) {
  return false;
}
bool BlendSolidSpanSimd(uint32_t*, uint32_t, int, const BlendSetup&, const uint8_t*) {
  return false;
}

#endif
