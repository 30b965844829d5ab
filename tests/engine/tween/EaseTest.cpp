/*
 * Checks the easing curves through EaseValue alone: fixed sample values, exact and clamped ends
 * for each listed curve, and the overshoot of OutBack.
 */
#include <vector>

#include <gtest/gtest.h>

#include "engine/tween/Ease.h"

using namespace engine;

namespace {

// Kept by hand: a curve left out here gets no check of its ends or clamping.
const std::vector<Ease> kAllEases = {Ease::Linear,   Ease::InQuad,     Ease::OutQuad,    Ease::InOutQuad,
                                     Ease::InCubic,  Ease::OutCubic,   Ease::InOutCubic, Ease::InQuart,
                                     Ease::OutQuart, Ease::InOutQuart, Ease::InBack,     Ease::OutBack};

TEST(EaseTest, KnownValues) {
  struct Case {
    Ease ease;
    float t;
    float expected;
  };
  // InOutQuart at 0.75 is in its second half: 1 - (2 * 0.25)^4 / 2 = 0.96875. The two back values
  // mirror each other: 1 - 1.0876975 = -0.0876975.
  const Case cases[] = {
      {Ease::Linear, 0.3f, 0.3f},          {Ease::InQuad, 0.5f, 0.25f},
      {Ease::OutQuad, 0.5f, 0.75f},        {Ease::InOutQuad, 0.25f, 0.125f},
      {Ease::InCubic, 0.5f, 0.125f},       {Ease::OutCubic, 0.5f, 0.875f},
      {Ease::InQuart, 0.5f, 0.0625f},      {Ease::OutQuart, 0.5f, 0.9375f},
      {Ease::InOutQuart, 0.75f, 0.96875f}, {Ease::OutBack, 0.5f, 1.0876975f},
      {Ease::InBack, 0.5f, -0.0876975f},
  };
  for (const Case& c : cases)
    EXPECT_NEAR(EaseValue(c.ease, c.t), c.expected, 1e-5f) << static_cast<int>(c.ease);
}

TEST(EaseTest, EveryCurveStartsAtZeroEndsAtOneAndClampsTime) {
  for (Ease e : kAllEases) {
    // Compared exactly, so rounding left over from a curve's formula fails here.
    EXPECT_EQ(EaseValue(e, 0.0f), 0.0f) << static_cast<int>(e);
    EXPECT_EQ(EaseValue(e, 1.0f), 1.0f) << static_cast<int>(e);
    // Without clamping, InQuad would give 4 at -2.
    EXPECT_EQ(EaseValue(e, -2.0f), 0.0f) << static_cast<int>(e);
    EXPECT_EQ(EaseValue(e, 3.0f), 1.0f) << static_cast<int>(e);
  }
}

TEST(EaseTest, OutBackOvershootsThenSettlesOnOne) {
  float peak = 0.0f;
  for (int i = 0; i <= 100; ++i)
    peak = std::max(peak, EaseValue(Ease::OutBack, static_cast<float>(i) / 100.0f));
  // The peak is about 1.1, near t = 0.58, so steps of 0.01 come close enough to find it.
  EXPECT_GT(peak, 1.09f);
  EXPECT_LT(peak, 1.11f);
  // Just before the end, the curve must already be near 1, with no jump at the last step.
  EXPECT_NEAR(EaseValue(Ease::OutBack, 0.999f), 1.0f, 1e-2f);
}

}  // namespace
