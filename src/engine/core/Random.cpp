// xoshiro128** (a public-domain generator), seeded with splitmix64 so that any
// 64-bit seed, zero included, gives a well-mixed non-zero state.
#include "engine/core/Random.h"

namespace engine {
namespace {

uint64_t SplitMix64(uint64_t& x) {
  uint64_t z = (x += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

uint32_t Rotl(uint32_t x, int k) { return (x << k) | (x >> (32 - k)); }

}  // namespace

Random::Random(uint64_t seed) { Seed(seed); }

void Random::Seed(uint64_t seed) {
  const uint64_t a = SplitMix64(seed);
  const uint64_t b = SplitMix64(seed);
  m_state[0] = static_cast<uint32_t>(a);
  m_state[1] = static_cast<uint32_t>(a >> 32);
  m_state[2] = static_cast<uint32_t>(b);
  m_state[3] = static_cast<uint32_t>(b >> 32);
  if ((m_state[0] | m_state[1] | m_state[2] | m_state[3]) == 0) m_state[0] = 1;  // the one forbidden state
}

uint32_t Random::NextUInt32() {
  const uint32_t result = Rotl(m_state[1] * 5u, 7) * 9u;
  const uint32_t t = m_state[1] << 9;
  m_state[2] ^= m_state[0];
  m_state[3] ^= m_state[1];
  m_state[1] ^= m_state[2];
  m_state[0] ^= m_state[3];
  m_state[2] ^= t;
  m_state[3] = Rotl(m_state[3], 11);
  return result;
}

int Random::Range(int minInclusive, int maxExclusive) {
  if (maxExclusive <= minInclusive) return minInclusive;
  // The span fits in 32 bits even for [INT_MIN, INT_MAX).
  const uint32_t span = static_cast<uint32_t>(static_cast<int64_t>(maxExclusive) - minInclusive);
  // Reject the low 2^32 mod span outputs so every residue is equally likely.
  const uint32_t threshold = (0u - span) % span;
  uint32_t r = NextUInt32();
  while (r < threshold)
    r = NextUInt32();
  return static_cast<int>(static_cast<int64_t>(minInclusive) + r % span);
}

float Random::Value() {
  // Divided in double so the top of the grid is exactly 1 (1/(2^24-1) has no exact float).
  return static_cast<float>(static_cast<double>(NextUInt32() >> 8) / 16777215.0);
}

float Random::Range(float minInclusive, float maxInclusive) {
  const float v = minInclusive + (maxInclusive - minInclusive) * Value();
  // Rounding of the sum may step one ulp past a bound.
  const float lo = minInclusive < maxInclusive ? minInclusive : maxInclusive;
  const float hi = minInclusive < maxInclusive ? maxInclusive : minInclusive;
  return v < lo ? lo : (v > hi ? hi : v);
}

Random& GlobalRandom() {
  static Random random;
  return random;
}

void SeedGlobalRandom(uint64_t seed) { GlobalRandom().Seed(seed); }

}  // namespace engine
