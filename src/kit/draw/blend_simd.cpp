// The vector blend spans: a portable path in the compiler's vector types (NEON on ARM, SSE2 on
// x86) and, on x86, SSE2 and AVX2 paths in intrinsics, chosen at run time. All of them are the
// one kernel of blend_simd.inc and agree bit for bit with the scalar reference of blend.cpp.
#include <cstdlib>
#include <cstring>

#include "kit/draw/blend.h"
#include "kit/draw/blend_vectors.h"
#include "kit/system.h"

#if defined(__x86_64__)
#include <immintrin.h>
#endif

#if defined(__SANITIZE_ADDRESS__)
#define KUV_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KUV_ADDRESS_SANITIZER 1
#endif
#endif
#ifdef KUV_ADDRESS_SANITIZER
#include <sanitizer/asan_interface.h>
// The AVX2 kernel and its entries, whose memory is checked whole (see CheckWhole): the kernel's
// own functions carry it too, since their locals' scope marks, inlined into an entry that the
// sanitizer does not instrument, would leave its stack marked as out of scope.
#define KUV_CHECKED_WHOLE __attribute__((no_sanitize_address))
#else
#define KUV_CHECKED_WHOLE
#endif

// The kernel's lane order (blue in the lowest byte of a pixel) is the little-endian one.
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
#define KUV_BLEND_VECTORS 1
#endif

namespace {

#ifdef KUV_BLEND_VECTORS

// PremulToStraight for every (a, c), indexed [a * 256 + c].
const uint8_t* StraightTable() {
  static const auto* table = [] {
    static uint8_t t[256 * 256];
    for (uint32_t a = 0; a < 256; ++a) {
      for (uint32_t c = 0; c < 256; ++c)
        t[a * 256 + c] = static_cast<uint8_t>(PremulToStraight(c, a));
    }
    return t;
  }();
  return table;
}

// The kernel over the vector types of blend_vectors.h, for every processor.
namespace portable {

#define KFN [[maybe_unused]] static inline __attribute__((always_inline))
using V = VecU16;
constexpr int kLanes = 4;

KFN V Load(const uint32_t* p) {
  V v;
  std::memcpy(&v, p, sizeof v);
  return v;
}
KFN void Store(uint32_t* p, V v) {
  std::memcpy(p, &v, sizeof v);
}
KFN V Set32(uint32_t v) {
  return (V)(VecU32{v, v, v, v});
}
KFN V Set16(uint16_t v) {
  return SplatU16(v);
}
KFN V Set16x4(uint16_t b, uint16_t g, uint16_t r, uint16_t a) {
  return V{b, g, r, a, b, g, r, a};
}
KFN V Lo16(V v) {
  return WidenLo((VecU8)v);
}
KFN V Hi16(V v) {
  return WidenHi((VecU8)v);
}
KFN V Mul16(V a, V b) {
  return a * b;
}
KFN V Add16(V a, V b) {
  return a + b;
}
KFN V And(V a, V b) {
  return a & b;
}
KFN V Or(V a, V b) {
  return a | b;
}
KFN V AndNot(V mask, V b) {
  return ~mask & b;
}
KFN V Xor(V a, V b) {
  return a ^ b;
}
// Lanes hold 0..32767 here, so the signed compare (which every vector unit has) is exact.
KFN V Min16(V a, V b) {
  return (V)((VecI16)a < (VecI16)b ? (VecI16)a : (VecI16)b);
}
KFN V SubSat16(V a, V b) {
  return a - Min16(a, b);
}
// Div255 of x <= 65025, in 16 bits: (t + (t >> 8)) >> 8 with t = x + 128 never passes 65407.
KFN V Div255Of16(V x) {
  const V t = x + Set16(128);
  return (t + (t >> 8)) >> 8;
}
KFN V Pack16(V lo, V hi) {
  const V max = Set16(255);
  return (V)NarrowU16(Min16(lo, max), Min16(hi, max));
}
KFN V AlphaOf16(V v) {
  return __builtin_shufflevector(v, v, 3, 3, 3, 3, 7, 7, 7, 7);
}
KFN bool AllZero(V v) {
  const VecU64 w = (VecU64)v;
  return (w[0] | w[1]) == 0;
}
KFN bool AllOpaqueAlpha(V v) {
  return AllZero(AndNot(v, Set32(0xFF000000u)));
}
// Each pixel's coverage byte repeated over its four channels.
KFN V LoadCoverage(const uint8_t* k) {
  uint32_t word;
  std::memcpy(&word, k, 4);
  const VecU8 bytes = (VecU8)(VecU32{word, 0, 0, 0});
  // Two interleaves, as the vector units do them: k0 k0 k1 k1 ..., then k0 k0 k0 k0 k1 ...
  const V pairs = (V)__builtin_shufflevector(bytes, bytes, 0, 16, 1, 17, 2, 18, 3, 19, 4, 20, 5, 21,
                                             6, 22, 7, 23);
  return __builtin_shufflevector(pairs, pairs, 0, 8, 1, 9, 2, 10, 3, 11);
}

#include "kit/draw/blend_simd.inc"

#undef KFN
}  // namespace portable

#endif  // KUV_BLEND_VECTORS

#if defined(__x86_64__)

namespace sse2 {

#define KFN [[maybe_unused]] static inline __attribute__((always_inline))
using V = __m128i;
constexpr int kLanes = 4;

KFN V Load(const uint32_t* p) {
  return _mm_loadu_si128(reinterpret_cast<const V*>(p));
}
KFN void Store(uint32_t* p, V v) {
  _mm_storeu_si128(reinterpret_cast<V*>(p), v);
}
KFN V Set32(uint32_t v) {
  return _mm_set1_epi32(static_cast<int>(v));
}
KFN V Set16(uint16_t v) {
  return _mm_set1_epi16(static_cast<short>(v));
}
// One pixel's 16-bit lanes, low to high (b, g, r, a), for both pixels of a half.
KFN V Set16x4(uint16_t b, uint16_t g, uint16_t r, uint16_t a) {
  return _mm_setr_epi16(b, g, r, a, b, g, r, a);
}
KFN V Lo16(V v) {
  return _mm_unpacklo_epi8(v, _mm_setzero_si128());
}
KFN V Hi16(V v) {
  return _mm_unpackhi_epi8(v, _mm_setzero_si128());
}
KFN V Pack16(V lo, V hi) {
  return _mm_packus_epi16(lo, hi);
}
KFN V Mul16(V a, V b) {
  return _mm_mullo_epi16(a, b);
}
KFN V Add16(V a, V b) {
  return _mm_add_epi16(a, b);
}
KFN V SubSat16(V a, V b) {
  return _mm_subs_epu16(a, b);
}
// Div255(x) = ((x + 128) * 257) >> 16 for 0 <= x <= 65025: a high-half multiply by 257.
KFN V Div255Of16(V x) {
  return _mm_mulhi_epu16(_mm_add_epi16(x, Set16(128)), Set16(257));
}
KFN V Min16(V a, V b) {
  return _mm_min_epi16(a, b);
}
KFN V And(V a, V b) {
  return _mm_and_si128(a, b);
}
KFN V Or(V a, V b) {
  return _mm_or_si128(a, b);
}
KFN V AndNot(V mask, V b) {
  return _mm_andnot_si128(mask, b);
}
KFN V Xor(V a, V b) {
  return _mm_xor_si128(a, b);
}
KFN V AlphaOf16(V v) {
  return _mm_shufflehi_epi16(_mm_shufflelo_epi16(v, _MM_SHUFFLE(3, 3, 3, 3)),
                             _MM_SHUFFLE(3, 3, 3, 3));
}
KFN bool AllZero(V v) {
  return _mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_setzero_si128())) == 0xFFFF;
}
KFN bool AllOpaqueAlpha(V v) {
  return (_mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_set1_epi32(-1))) & 0x8888) == 0x8888;
}
// Each pixel's coverage byte repeated over its four channels.
KFN V LoadCoverage(const uint8_t* k) {
  int32_t word;
  std::memcpy(&word, k, 4);
  const V x = _mm_cvtsi32_si128(word);
  const V pairs = _mm_unpacklo_epi8(x, x);
  return _mm_unpacklo_epi16(pairs, pairs);
}

#include "kit/draw/blend_simd.inc"

#undef KFN
}  // namespace sse2

namespace avx2 {

#define KFN [[maybe_unused]] static inline __attribute__((always_inline, target("avx2"))) KUV_CHECKED_WHOLE
using V = __m256i;
constexpr int kLanes = 8;

KFN V Load(const uint32_t* p) {
  return _mm256_loadu_si256(reinterpret_cast<const V*>(p));
}
KFN void Store(uint32_t* p, V v) {
  _mm256_storeu_si256(reinterpret_cast<V*>(p), v);
}
KFN V Set32(uint32_t v) {
  return _mm256_set1_epi32(static_cast<int>(v));
}
KFN V Set16(uint16_t v) {
  return _mm256_set1_epi16(static_cast<short>(v));
}
KFN V Set16x4(uint16_t b, uint16_t g, uint16_t r, uint16_t a) {
  return _mm256_setr_epi16(b, g, r, a, b, g, r, a, b, g, r, a, b, g, r, a);
}
// Unpack and pack work within each 128-bit lane, so a Lo16/Hi16/Pack16 round trip keeps the
// pixel order.
KFN V Lo16(V v) {
  return _mm256_unpacklo_epi8(v, _mm256_setzero_si256());
}
KFN V Hi16(V v) {
  return _mm256_unpackhi_epi8(v, _mm256_setzero_si256());
}
KFN V Pack16(V lo, V hi) {
  return _mm256_packus_epi16(lo, hi);
}
KFN V Mul16(V a, V b) {
  return _mm256_mullo_epi16(a, b);
}
KFN V Add16(V a, V b) {
  return _mm256_add_epi16(a, b);
}
KFN V SubSat16(V a, V b) {
  return _mm256_subs_epu16(a, b);
}
KFN V Div255Of16(V x) {
  return _mm256_mulhi_epu16(_mm256_add_epi16(x, Set16(128)), Set16(257));
}
KFN V Min16(V a, V b) {
  return _mm256_min_epi16(a, b);
}
KFN V And(V a, V b) {
  return _mm256_and_si256(a, b);
}
KFN V Or(V a, V b) {
  return _mm256_or_si256(a, b);
}
KFN V AndNot(V mask, V b) {
  return _mm256_andnot_si256(mask, b);
}
KFN V Xor(V a, V b) {
  return _mm256_xor_si256(a, b);
}
KFN V AlphaOf16(V v) {
  return _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(v, _MM_SHUFFLE(3, 3, 3, 3)),
                                _MM_SHUFFLE(3, 3, 3, 3));
}
KFN bool AllZero(V v) {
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
  return _mm256_inserti128_si256(_mm256_castsi128_si256(_mm_unpacklo_epi16(pairs, pairs)),
                                 _mm_unpackhi_epi16(pairs, pairs), 1);
}

#include "kit/draw/blend_simd.inc"

#undef KFN
}  // namespace avx2

// Under the address sanitizer the AVX2 entries, which carry nearly all of the drawing, check
// the memory a call reads and writes once, whole, as they are entered, rather than at every
// load and store, which would double the cost of a drawn frame in the checked build: every
// access of the kernel lies in those ranges. The SSE2 and portable paths run the same kernel
// with every access checked.
#ifdef KUV_ADDRESS_SANITIZER
// Reports the first byte of the `bytes` from `from` that the program may not touch as the
// sanitizer reports a bad access, and stops there.
__attribute__((noinline)) void CheckWhole(const void* from, size_t bytes, bool write) {
  if (!from || bytes == 0) return;
  void* bad = __asan_region_is_poisoned(const_cast<void*>(from), bytes);
  if (bad) {
    __asan_report_error(__builtin_return_address(0), __builtin_frame_address(0),
                        __builtin_frame_address(0), bad, write ? 1 : 0, bytes);
  }
}
#else
inline void CheckWhole(const void*, size_t, bool) {}
#endif

size_t Bytes(int count, size_t size) {
  return count > 0 ? static_cast<size_t>(count) * size : 0;
}

__attribute__((target("avx2"))) KUV_CHECKED_WHOLE bool SpanAvx2(
    uint32_t* dst, const uint32_t* src, int n, const BlendSetup& setup, const uint32_t* vertex,
    const uint8_t* coverage) {
  CheckWhole(dst, Bytes(n, sizeof *dst), true);
  CheckWhole(src, Bytes(n, sizeof *src), false);
  CheckWhole(vertex, Bytes(n, sizeof *vertex), false);
  CheckWhole(coverage, Bytes(n, sizeof *coverage), false);
  CheckWhole(&setup, sizeof setup, false);
  return avx2::Span(dst, src, n, setup, vertex, coverage);
}

__attribute__((target("avx2"))) KUV_CHECKED_WHOLE bool SolidSpanAvx2(uint32_t* dst, uint32_t color,
                                                                     int n,
                                                                     const BlendSetup& setup,
                                                                     const uint8_t* coverage) {
  CheckWhole(dst, Bytes(n, sizeof *dst), true);
  CheckWhole(coverage, Bytes(n, sizeof *coverage), false);
  CheckWhole(&setup, sizeof setup, false);
  return avx2::SolidSpan(dst, color, n, setup, coverage);
}

__attribute__((target("avx2"))) KUV_CHECKED_WHOLE void CoverageRowsAvx2(
    uint32_t* dst, ptrdiff_t dstStride, const uint8_t* coverage, ptrdiff_t coverageStride, int w,
    int h, uint32_t rgb, const BlendSetup& setup) {
  for (int y = 0; y < h; ++y) {
    CheckWhole(dst + y * dstStride, Bytes(w, sizeof *dst), true);
    CheckWhole(coverage + y * coverageStride, Bytes(w, sizeof *coverage), false);
  }
  CheckWhole(&setup, sizeof setup, false);
  avx2::CoverageRows(dst, dstStride, coverage, coverageStride, w, h, rgb, setup);
}

#endif  // __x86_64__

// The widest path this processor runs.
int WidestPath() {
#if defined(__x86_64__)
  static const int widest = __builtin_cpu_supports("avx2") ? kBlendPathAvx2 : kBlendPathSse2;
  return widest;
#elif defined(KUV_BLEND_VECTORS)
  return kBlendPathPortable;
#else
  return kBlendPathScalar;
#endif
}

const char* const kPathNames[] = {"scalar", "portable", "sse2", "avx2"};

// KUV_BLEND_PATH names a path to use instead of the widest (to measure or compare them on the
// player's machine).
int PathFromEnvironment() {
  const char* name = std::getenv("KUV_BLEND_PATH");
  if (!name || !*name) return kBlendPathAvx2;
  for (int path = kBlendPathScalar; path <= kBlendPathAvx2; ++path) {
    if (std::strcmp(name, kPathNames[path]) == 0) return path;
  }
  KitLog(kKitLogWarning, "KUV_BLEND_PATH \"%s\" is none of scalar, portable, sse2, avx2", name);
  return kBlendPathAvx2;
}

int& PathLimit() {
  static int limit = PathFromEnvironment();
  return limit;
}

}  // namespace

int SetBlendPath(int path) {
  PathLimit() = path;
  return BlendPath();
}

int BlendPath() {
  const int limit = PathLimit();
  return limit < WidestPath() ? limit : WidestPath();
}

bool BlendSpanSimd(uint32_t* dst, const uint32_t* src, int n, const BlendSetup& setup,
                   const uint32_t* vertexColors, const uint8_t* coverage) {
  switch (BlendPath()) {
#if defined(__x86_64__)
    case kBlendPathAvx2:
      return SpanAvx2(dst, src, n, setup, vertexColors, coverage);
    case kBlendPathSse2:
      return sse2::Span(dst, src, n, setup, vertexColors, coverage);
#endif
#ifdef KUV_BLEND_VECTORS
    case kBlendPathPortable:
      return portable::Span(dst, src, n, setup, vertexColors, coverage);
#endif
    default:
      return false;
  }
}

bool BlendSolidSpanSimd(uint32_t* dst, uint32_t color, int n, const BlendSetup& setup,
                        const uint8_t* coverage) {
  switch (BlendPath()) {
#if defined(__x86_64__)
    case kBlendPathAvx2:
      return SolidSpanAvx2(dst, color, n, setup, coverage);
    case kBlendPathSse2:
      return sse2::SolidSpan(dst, color, n, setup, coverage);
#endif
#ifdef KUV_BLEND_VECTORS
    case kBlendPathPortable:
      return portable::SolidSpan(dst, color, n, setup, coverage);
#endif
    default:
      return false;
  }
}

bool BlendCoverageRowsSimd(uint32_t* dst, ptrdiff_t dstStride, const uint8_t* coverage,
                           ptrdiff_t coverageStride, int w, int h, uint32_t rgb,
                           const BlendSetup& setup) {
  switch (BlendPath()) {
#if defined(__x86_64__)
    case kBlendPathAvx2:
      CoverageRowsAvx2(dst, dstStride, coverage, coverageStride, w, h, rgb, setup);
      return true;
    case kBlendPathSse2:
      sse2::CoverageRows(dst, dstStride, coverage, coverageStride, w, h, rgb, setup);
      return true;
#endif
#ifdef KUV_BLEND_VECTORS
    case kBlendPathPortable:
      portable::CoverageRows(dst, dstStride, coverage, coverageStride, w, h, rgb, setup);
      return true;
#endif
    default:
      return false;
  }
}
