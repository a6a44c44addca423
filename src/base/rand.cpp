/*
 * Hands out random words from a state block that is rebuilt as a whole once its words are used up.
 * Seeding fills the block and marks it spent, so the following draw regenerates it first; ranged
 * draws reduce one such word.
 */
#include "base/rand.h"

namespace {

constexpr int kShift = 397;
constexpr uint32_t kMatrix = 0x9908B0DFu;
constexpr uint32_t kUpperBit = 0x80000000u;
constexpr uint32_t kLowerBits = 0x7FFFFFFFu;
constexpr uint32_t kFirstUseSeed = 4357;

}  // namespace

// Each word takes the high halves of two steps of the 69069 congruential generator.
void CRand::Seed(uint32_t seed) {
  uint32_t x = seed;
  for (uint32_t& word : state) {
    word = x & 0xFFFF0000u;
    x = 69069u * x + 1u;
    word |= (x & 0xFFFF0000u) >> 16;
    x = 69069u * x + 1u;
  }
  index = kStateSize;
}

void CRand::Regenerate() {
  // Renewed in place and in ascending order: from i = 227 on, (i + kShift) % kStateSize reaches
  // words this pass has already replaced, so another order changes the sequence.
  for (int i = 0; i < kStateSize; ++i) {
    const uint32_t y = (state[i] & kUpperBit) | (state[(i + 1) % kStateSize] & kLowerBits);
    state[i] = state[(i + kShift) % kStateSize] ^ (y >> 1) ^ ((y & 1u) ? kMatrix : 0u);
  }
  index = 0;
}

uint32_t CRand::Next() {
  if (index >= kStateSize) {
    if (index == kUnseeded) Seed(kFirstUseSeed);
    Regenerate();
  }
  uint32_t y = state[index++];
  y ^= y >> 11;
  y ^= (y << 7) & 0x9D2C5680u;
  y ^= (y << 15) & 0xEFC60000u;
  y ^= y >> 18;
  return y;
}

int32_t CRand::Range(int32_t first, int32_t last) {
  if (first == last) return 0;
  const uint32_t span = static_cast<uint32_t>(last) - static_cast<uint32_t>(first);
  return static_cast<int32_t>(static_cast<uint32_t>(first) + Next() % span);
}
