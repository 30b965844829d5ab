// Seedable uniform random numbers, identical on every platform and compiler.
//
// The generator is xoshiro128** (32-bit output, 128-bit state) seeded through splitmix64; integer ranges
// use rejection sampling and floats a 24-bit grid, so no standard-library distribution (whose output
// differs between C++ libraries) is involved.
#pragma once

#include <cstdint>

namespace engine {

class Random {
 public:
  /// Same seed, same sequence, on every platform.
  explicit Random(uint64_t seed = kDefaultSeed);

  void Seed(uint64_t seed);

  /// Uniform in [minInclusive, maxExclusive); minInclusive when maxExclusive <= minInclusive.
  int Range(int minInclusive, int maxExclusive);
  /// Uniform in [minInclusive, maxInclusive] (both ends reachable); the bounds may come in either order.
  float Range(float minInclusive, float maxInclusive);
  /// Uniform in [0, 1], both ends included, on a grid of 2^24 - 1 steps.
  float Value();
  /// The raw 32-bit output.
  uint32_t NextUInt32();

  static constexpr uint64_t kDefaultSeed = 0x5EED'B41C'6A4Du;

 private:
  uint32_t m_state[4];
};

/// The process-wide generator the game's rules draw from. It starts from Random::kDefaultSeed; front ends
/// seed it (from the clock, or from a recording when replaying) before the first frame.
Random& GlobalRandom();
void SeedGlobalRandom(uint64_t seed);

}  // namespace engine
