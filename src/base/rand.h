// The Mersenne Twister (MT19937) with its original seeding routine.
#pragma once

#include <cstdint>

class CRand {
 public:
  virtual ~CRand() = default;

  void Seed(uint32_t seed);
  // An unseeded generator seeds itself with 4357 on first use, so it repeats every run.
  uint32_t Next();
  // first + Next() mod (last - first), in unsigned 32-bit arithmetic; 0 when first == last.
  int32_t Range(int32_t first, int32_t last);

 private:
  static constexpr int kStateSize = 624;
  static constexpr int32_t kUnseeded = kStateSize + 1;

  void Regenerate();

  uint32_t state[kStateSize] = {};
  int32_t index = kUnseeded;
};
