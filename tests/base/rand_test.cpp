/*
 * Checks CRand against a second Mersenne Twister written here, and the sine table against the
 * standard library. The reference is first proved with the 1999 seeding and known outputs; only
 * then does its 1998 seeding serve as the measure for CRand's sequence, reseeding and ranges.
 */
#include "base/rand.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <set>

#include "base/sine_table.h"

namespace {

// The reference generator written out in its original shape (two loops and a wrap step),
// independent of CRand's single loop, with either of the two early seeding routines.
class ReferenceMt {
 public:
  // 1998: each word from the high halves of two steps of x = 69069 x + 1.
  static ReferenceMt Seeded1998(uint32_t seed) {
    ReferenceMt r;
    for (int i = 0; i < 624; ++i) {
      // Each word takes two steps of the seed: the first gives the high half, the second the low
      // half. For 4357 the high half is 0 and the next seed is 300933634, whose high half is 4591,
      // so mt[0] is 4591.
      r.mt[i] = seed & 0xffff0000u;
      seed = 69069u * seed + 1u;
      r.mt[i] |= (seed & 0xffff0000u) >> 16;
      seed = 69069u * seed + 1u;
    }
    return r;
  }
  // 1999: mt[i] = 69069 mt[i - 1]; its published outputs check the recurrence and tempering.
  static ReferenceMt Seeded1999(uint32_t seed) {
    ReferenceMt r;
    r.mt[0] = seed;
    for (int i = 1; i < 624; ++i) r.mt[i] = 69069u * r.mt[i - 1];
    return r;
  }
  uint32_t Next() {
    static const uint32_t mag01[2] = {0u, 0x9908b0dfu};
    if (mti >= 624) {
      int kk = 0;
      uint32_t y;
      for (; kk < 624 - 397; ++kk) {
        y = (mt[kk] & 0x80000000u) | (mt[kk + 1] & 0x7fffffffu);
        mt[kk] = mt[kk + 397] ^ (y >> 1) ^ mag01[y & 1u];
      }
      // From here kk + 397 would pass the end, so the index wraps to words already renewed in this
      // pass: kk = 227 reads mt[0].
      for (; kk < 623; ++kk) {
        y = (mt[kk] & 0x80000000u) | (mt[kk + 1] & 0x7fffffffu);
        mt[kk] = mt[kk + (397 - 624)] ^ (y >> 1) ^ mag01[y & 1u];
      }
      // The last word pairs with mt[0], which is already the new one.
      y = (mt[623] & 0x80000000u) | (mt[0] & 0x7fffffffu);
      mt[623] = mt[396] ^ (y >> 1) ^ mag01[y & 1u];
      mti = 0;
    }
    uint32_t y = mt[mti++];
    y ^= y >> 11;
    y ^= (y << 7) & 0x9d2c5680u;
    y ^= (y << 15) & 0xefc60000u;
    y ^= y >> 18;
    return y;
  }

 private:
  ReferenceMt() = default;
  uint32_t mt[624];
  // Marks the block as used up, so the first Next() renews the seeded words before giving any out.
  int mti = 624;
};

TEST(Rand, ReferenceGivesThePublishedOutputs) {
  ReferenceMt reference = ReferenceMt::Seeded1999(4357);
  EXPECT_EQ(reference.Next(), 3510405877u);
  EXPECT_EQ(reference.Next(), 4290933890u);
  EXPECT_EQ(reference.Next(), 2191955339u);
}

TEST(Rand, UnseededGeneratorMatchesTheReferenceSeededWith4357) {
  CRand rand;
  ReferenceMt reference = ReferenceMt::Seeded1998(4357);
  EXPECT_EQ(rand.Next(), 2867219139u);
  EXPECT_EQ(reference.Next(), 2867219139u);
  for (int i = 1; i < 2000; ++i) {  // past three regenerations
    ASSERT_EQ(rand.Next(), reference.Next()) << "output " << i;
  }
}

TEST(Rand, SeedRestartsTheSequence) {
  CRand rand;
  rand.Seed(92214);
  ReferenceMt reference = ReferenceMt::Seeded1998(92214);
  // 700 outputs run past the first block of 624, so the second seeding must also reset a position
  // in mid-block.
  for (int i = 0; i < 700; ++i) ASSERT_EQ(rand.Next(), reference.Next()) << "output " << i;
  rand.Seed(92214);
  EXPECT_EQ(rand.Next(), ReferenceMt::Seeded1998(92214).Next());
}

TEST(Rand, Range) {
  CRand rand;
  // Equal bounds draw nothing: the sequence is not advanced.
  EXPECT_EQ(rand.Range(5, 5), 0);
  // Still the first output of an unseeded generator.
  EXPECT_EQ(rand.Next(), 2867219139u);

  std::set<int32_t> seen;
  for (int i = 0; i < 300; ++i) {
    const int32_t v = rand.Range(0, 3);
    ASSERT_GE(v, 0);
    ASSERT_LT(v, 3);
    seen.insert(v);
  }
  EXPECT_EQ(seen.size(), 3u);

  CRand a, b;
  // Both generators start alike, so b shows the raw number behind a's result. The span is 20,
  // which leaves the upper bound out.
  EXPECT_EQ(a.Range(-10, 10), -10 + static_cast<int32_t>(b.Next() % 20u));
}

TEST(SineTable, LookupsFollowSineAndCosine) {
  for (float a = -20.0f; a <= 20.0f; a += 0.173f) {
    ASSERT_NEAR(SineLookup(a), std::sin(a), 2e-4) << a;
    ASSERT_NEAR(CosineLookup(a), std::cos(a), 2e-4) << a;
  }
  EXPECT_TRUE(g_sineTable.built);
  EXPECT_EQ(g_sineTable.entries[0].value, 0.0f);
  // Entry 64 is a quarter turn.
  EXPECT_FLOAT_EQ(g_sineTable.entries[64].value, 1.0f);
  // Entry 0 is zero, so its slope is just the rise to entry 1, divided by 65536.
  EXPECT_FLOAT_EQ(g_sineTable.entries[0].slope, g_sineTable.entries[1].value / 65536.0f);
  EXPECT_EQ(SineLookup(std::nanf("")), 0.0f);
}

}  // namespace
