// The kit's random integers, apart from the engine's seeded generators.
#include <random>

#include "kit/system.h"

int GetRand(int max) {
  if (max < 1) return 0;
  static std::mt19937 generator{std::random_device{}()};
  return std::uniform_int_distribution<int>(0, max)(generator);
}
