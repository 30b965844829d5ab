/*
 * Checks the random generator: equal seeds give equal sequences, a known seed gives fixed numbers,
 * and integer and float ranges keep to their bounds and spread evenly. The seeds are constants, so
 * the statistical checks give the same result on each run and cannot fail now and then by chance.
 */
#include <array>
#include <climits>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Random.h"

namespace engine {
namespace {

// Takes the generator by reference, so each call advances it and a second call continues the
// sequence.
std::vector<uint32_t> Draw(Random& random, int n) {
  std::vector<uint32_t> out;
  out.reserve(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i)
    out.push_back(random.NextUInt32());
  return out;
}

TEST(RandomTest, SameSeedSameSequence) {
  Random a(42);
  Random b(42);
  Random c(43);
  const std::vector<uint32_t> first = Draw(a, 64);
  EXPECT_EQ(first, Draw(b, 64));
  EXPECT_NE(first, Draw(c, 64));
  // Generator a has already given 64 numbers, so this shows that seeding again restarts the
  // sequence from the beginning.
  a.Seed(42);
  EXPECT_EQ(Draw(a, 64), first);
  // Seed zero is usable too (the state must not collapse to all zeros).
  Random zero(0);
  const std::vector<uint32_t> z = Draw(zero, 8);
  EXPECT_NE(z, std::vector<uint32_t>(8, 0u));
}

TEST(RandomTest, SequenceIsPinned) {
  // Recorded replays depend on these numbers: they must not change between builds or platforms.
  Random random(42);
  EXPECT_EQ(Draw(random, 4), (std::vector<uint32_t>{0x69E85A2Au, 0xF843FAD0u, 0x0105185Fu, 0x8A1F1EA6u}));
}

TEST(RandomTest, IntegerRangeExcludesTheUpperBoundAndIsEven) {
  Random random(7);
  // One counter for each of the values 1 to 4; the two ASSERTs below keep n - 1 inside the array.
  std::array<int, 4> counts{};
  for (int i = 0; i < 40000; ++i) {
    const int n = random.Range(1, 5);
    ASSERT_GE(n, 1);
    ASSERT_LT(n, 5);
    ++counts[n - 1];
  }
  // 40000 draws over 4 values give 10000 each. The standard deviation is about 87, so 400 leaves
  // room for more than four of them.
  for (const int count : counts)
    EXPECT_NEAR(count, 10000, 400);

  // An empty or reversed integer range gives back its first argument, and a range one wide has a
  // single possible result.
  EXPECT_EQ(random.Range(3, 3), 3);
  EXPECT_EQ(random.Range(5, 2), 5);
  EXPECT_EQ(random.Range(-4, -3), -4);
  for (int i = 0; i < 100; ++i) {
    // The width of this range is 2^32 - 1, which does not fit in an int.
    const int wide = random.Range(INT_MIN, INT_MAX);
    EXPECT_LT(wide, INT_MAX);
  }
}

TEST(RandomTest, FloatRangeIncludesBothBounds) {
  Random random(11);
  float lowest = 10.0f;
  float highest = -10.0f;
  double sum = 0.0;
  for (int i = 0; i < 20000; ++i) {
    const float x = random.Range(-3.0f, 4.0f);
    ASSERT_GE(x, -3.0f);
    ASSERT_LE(x, 4.0f);
    lowest = std::min(lowest, x);
    highest = std::max(highest, x);
    sum += x;
  }
  // About 28 of the 20000 draws should fall within 0.01 of each end, and the mean should be near
  // (-3 + 4) / 2 = 0.5.
  EXPECT_LT(lowest, -2.99f);
  EXPECT_GT(highest, 3.99f);
  EXPECT_NEAR(sum / 20000.0, 0.5, 0.05);

  for (int i = 0; i < 100; ++i) {
    const float v = random.Value();
    ASSERT_GE(v, 0.0f);
    ASSERT_LE(v, 1.0f);
    // Unlike the integer version, reversed float bounds still give values between the two.
    const float reversed = random.Range(2.0f, -2.0f);
    ASSERT_GE(reversed, -2.0f);
    ASSERT_LE(reversed, 2.0f);
  }
  EXPECT_EQ(random.Range(1.5f, 1.5f), 1.5f);
}

TEST(RandomTest, GlobalGeneratorFollowsItsSeed) {
  SeedGlobalRandom(1234);
  Random local(1234);
  EXPECT_EQ(Draw(GlobalRandom(), 16), Draw(local, 16));
}

}  // namespace
}  // namespace engine
