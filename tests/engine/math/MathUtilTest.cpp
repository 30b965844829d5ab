/*
 * Checks the scalar, vector and quaternion helpers of MathUtil.h against values that can be worked
 * out by hand. The tests share no state and can run in any order. Angles are in degrees for the
 * Euler and quaternion helpers, but in radians for the vector form of RotateTowards. Exact
 * comparison covers results that must be an input or a clamped end, unchanged; a tolerance covers
 * results that pass through trigonometry or square roots.
 */
#include <climits>
#include <cmath>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

#include "engine/math/MathUtil.h"
#include "support/ExpectNear.h"

namespace engine {
using testsupport::ExpectNear;

namespace {

constexpr float kPi = 3.14159265358979f;

Quat Yaw(float degrees) { return glm::angleAxis(glm::radians(degrees), kVecUp); }

TEST(MathUtilTest, RoundToIntSendsHalvesToTheEvenNeighbour) {
  // The ties matter most: 12.5 goes down to 12 and 13.5 up to 14, where adding 0.5 and truncating
  // would turn 12.5 into 13.
  const struct {
    float in;
    int out;
  } cases[] = {{12.5f, 12}, {13.5f, 14}, {27.5f, 28},   {-2.5f, -2}, {0.5f, 0},
               {1.5f, 2},   {-1.5f, -2}, {2.49999f, 2}, {-0.6f, -1}, {59.9f, 60}};
  for (const auto& c : cases)
    EXPECT_EQ(RoundToInt(c.in), c.out) << c.in;
}

TEST(MathUtilTest, RoundingSaturatesOutOfRangeInput) {
  // 3e9 is beyond INT_MAX (2147483647), and converting such a float straight to int is undefined
  // in C++, so the helper has to clamp first. NaN lies neither above nor below a bound and needs
  // its own answer, 0.
  EXPECT_EQ(RoundToInt(3e9f), INT_MAX);
  EXPECT_EQ(RoundToInt(-3e9f), INT_MIN);
  EXPECT_EQ(RoundToInt(std::numeric_limits<float>::quiet_NaN()), 0);
  EXPECT_EQ(CeilToInt(std::numeric_limits<float>::infinity()), INT_MAX);
  EXPECT_EQ(CeilToInt(2.0f), 2);
  EXPECT_EQ(CeilToInt(2.0001f), 3);
  EXPECT_EQ(CeilToInt(-1.5f), -1);
}

TEST(MathUtilTest, PriceRoundsTheSinglePrecisionProductUp) {
  // 1.2f * 50 is 60.0000038 in float: the rule is the float product, not the real one.
  EXPECT_EQ(PriceRound(50, 1.2f), 61);
  // Each price is raised from the already rounded one: 15 * 1.5 = 22.5 gives 23, then 23 * 1.5 =
  // 34.5 gives 35. Carrying the unrounded 22.5 forward would give 33.75 and so 34 in that place.
  std::vector<int> chain{10};
  while (chain.size() < 7)
    chain.push_back(PriceRound(chain.back(), 1.5f));
  EXPECT_EQ(chain, (std::vector<int>{10, 15, 23, 35, 53, 80, 120}));
  EXPECT_EQ(PriceRound(40, 1.5f), 60);
  EXPECT_EQ(PriceRound(60, 1.5f), 90);
}

TEST(MathUtilTest, ScalarHelpers) {
  EXPECT_EQ(Lerp(2.0f, 4.0f, 0.5f), 3.0f);
  EXPECT_EQ(Lerp(2.0f, 4.0f, 7.0f), 4.0f);
  EXPECT_EQ(Lerp(2.0f, 4.0f, -1.0f), 2.0f);
  EXPECT_EQ(InverseLerp(2.0f, 4.0f, 3.0f), 0.5f);
  EXPECT_EQ(InverseLerp(2.0f, 4.0f, 9.0f), 1.0f);
  // Equal ends would divide 0 by 0 and give NaN; the expected answer is 0.
  EXPECT_EQ(InverseLerp(3.0f, 3.0f, 3.0f), 0.0f);
  EXPECT_FLOAT_EQ(Repeat(-1.0f, 360.0f), 359.0f);
  EXPECT_FLOAT_EQ(Repeat(725.0f, 360.0f), 5.0f);
  EXPECT_FLOAT_EQ(DeltaAngle(350.0f, 10.0f), 20.0f);
  EXPECT_FLOAT_EQ(DeltaAngle(10.0f, 350.0f), -20.0f);
  EXPECT_FLOAT_EQ(DeltaAngle(0.0f, 180.0f), 180.0f);
  EXPECT_FLOAT_EQ(DeltaAngle(720.0f, -90.0f), -90.0f);
  EXPECT_EQ(MoveTowards(1.0f, 5.0f, 1.5f), 2.5f);
  EXPECT_EQ(MoveTowards(1.0f, 5.0f, 10.0f), 5.0f);
  EXPECT_EQ(MoveTowards(5.0f, 1.0f, 1.0f), 4.0f);
}

TEST(MathUtilTest, VectorToleranceIsSquaredLengthBelowOneInTenBillion) {
  // The limit applies to the squared length: 1e-6 squared is 1e-12, below 1e-10, while 1e-4
  // squared is 1e-8, above it. In plain length the border is 1e-5.
  EXPECT_TRUE(ApproximatelyZero(Vec3(1e-6f, 0.0f, 0.0f)));
  EXPECT_FALSE(ApproximatelyZero(Vec3(1e-4f, 0.0f, 0.0f)));
  EXPECT_TRUE(VecEquals(Vec3(1.0f, 2.0f, 3.0f), Vec3(1.0f, 2.0f, 3.000001f)));
  EXPECT_FALSE(VecEquals(Vec3(1.0f, 2.0f, 3.0f), Vec3(1.0f, 2.0f, 3.001f)));
}

TEST(MathUtilTest, MoveTowardsVectorStopsAtTarget) {
  ExpectNear(MoveTowards(Vec3(0.0f), Vec3(0.0f, 0.0f, 10.0f), 3.0f), Vec3(0.0f, 0.0f, 3.0f));
  EXPECT_EQ(MoveTowards(Vec3(0.0f), Vec3(0.0f, 0.0f, 1.0f), 3.0f), Vec3(0.0f, 0.0f, 1.0f));
  EXPECT_EQ(MoveTowards(Vec3(1.0f, 2.0f, 3.0f), Vec3(4.0f), 0.0f), Vec3(1.0f, 2.0f, 3.0f));
}

// Angles are (pitch, yaw, roll) in degrees, and a vector is turned by roll first, then pitch, then
// yaw. For (30, 90, 0), pitch takes forward to (0, -0.5, 0.866) and yaw then swings the z part
// onto x.
TEST(MathUtilTest, EulerAnglesComposeYawPitchRoll) {
  // Pitching the camera by 60 degrees makes it look down and ahead.
  ExpectNear(EulerToQuat(Vec3(60.0f, 0.0f, 0.0f)) * kVecForward, Vec3(0.0f, -0.8660254f, 0.5f));
  // Yaw +90 turns forward to the right (left-handed, y up).
  ExpectNear(EulerToQuat(Vec3(0.0f, 90.0f, 0.0f)) * kVecForward, kVecRight);
  // Yaw applies after pitch: pitch down 30 first, then turn right.
  ExpectNear(EulerToQuat(Vec3(30.0f, 90.0f, 0.0f)) * kVecForward, Vec3(0.8660254f, -0.5f, 0.0f));
  // Roll applies before pitch: roll takes right to up, then pitch 90 takes up to forward.
  ExpectNear(EulerToQuat(Vec3(90.0f, 0.0f, 90.0f)) * kVecRight, kVecForward);
}

TEST(MathUtilTest, EulerRoundTripKeepsAnglesWithinRange) {
  const Vec3 angles[] = {{0, 0, 0},    {10, 20, 30},   {350, 10, 0}, {45, 135, 225}, {300, 359, 1},
                         {89, 45, 10}, {271, 180, 90}, {0, 270, 0},  {15, 0, 180},   {359.5f, 0.5f, 359.5f}};
  for (const Vec3& e : angles) {
    const Vec3 back = QuatToEuler(EulerToQuat(e));
    for (int i = 0; i < 3; ++i) {
      EXPECT_NEAR(DeltaAngle(e[i], back[i]), 0.0f, 1e-2f)
          << "axis " << i << " of " << e.x << "," << e.y << "," << e.z;
      EXPECT_GE(back[i], 0.0f);
      // The upper bound is exclusive. A tiny negative angle plus 360 can round to exactly 360 in
      // float, so wrapping has to deal with that result too.
      EXPECT_LT(back[i], 360.0f);
    }
  }
}

TEST(MathUtilTest, EulerOfAnyRotationRebuildsTheSameRotation) {
  // Pitches past 90, negative angles and the two gimbal locks: the angles change, the rotation must not.
  const Vec3 angles[] = {{120, 0, 0},  {-30, -45, -60}, {200, 30, 40},
                         {90, 30, 20}, {-90, 30, 20},   {270, 0, 15}};
  for (const Vec3& e : angles) {
    const Vec3 back = QuatToEuler(EulerToQuat(e));
    // Compares rotations, not angles, since one rotation has several Euler forms: (120, 0, 0) is
    // the same turn as (60, 180, 180).
    EXPECT_LT(AngleDegrees(EulerToQuat(back), EulerToQuat(e)), 0.01f) << e.x << "," << e.y << "," << e.z;
    EXPECT_TRUE(back.x <= 90.0f || back.x >= 270.0f) << back.x;
  }
  // At the lock roll is folded into yaw.
  const Vec3 up = QuatToEuler(EulerToQuat(Vec3(90.0f, 30.0f, 20.0f)));
  // Looking straight down, yaw and roll turn about the same line in opposite senses: 30 - 20 = 10.
  // At pitch -90, reported as 270, they add up instead: 30 + 20 = 50.
  EXPECT_NEAR(up.x, 90.0f, 1e-3f);
  EXPECT_NEAR(up.y, 10.0f, 1e-2f);
  EXPECT_EQ(up.z, 0.0f);
  const Vec3 down = QuatToEuler(EulerToQuat(Vec3(-90.0f, 30.0f, 20.0f)));
  EXPECT_NEAR(down.x, 270.0f, 1e-3f);
  EXPECT_NEAR(down.y, 50.0f, 1e-2f);
  EXPECT_EQ(down.z, 0.0f);
}

TEST(MathUtilTest, LookRotationFacesForwardAndKeepsUpright) {
  const Vec3 dirs[] = {{0, 0, 1}, {1, 0, 0}, {0, 0, -1}, {1, 2, 3}, {-0.3f, -0.9f, 0.1f}, {0, 0, 0.001f}};
  for (const Vec3& d : dirs) {
    const Quat q = LookRotation(d);
    ExpectNear(q * kVecForward, glm::normalize(d));
    // Upright: right stays horizontal and up points to the upper half.
    EXPECT_NEAR((q * kVecRight).y, 0.0f, 1e-5f);
    EXPECT_GT((q * kVecUp).y, 0.0f);
    EXPECT_NEAR(glm::length(q), 1.0f, 1e-5f);
  }
  ExpectNear(LookRotation(Vec3(0, 0, -1)) * kVecRight, Vec3(-1, 0, 0));
  // The up hint rolls the result.
  ExpectNear(LookRotation(kVecForward, kVecRight) * kVecUp, kVecRight);
}

TEST(MathUtilTest, LookRotationDegenerateInputs) {
  EXPECT_EQ(LookRotation(Vec3(0.0f)), IdentityQuat());
  // Straight up and down are parallel to the default up hint, so their cross product has no length
  // and normalising it would give NaN. Any finite rotation that faces the direction is accepted.
  for (const Vec3& d : {Vec3(0, 1, 0), Vec3(0, -5, 0)}) {
    const Quat q = LookRotation(d);
    EXPECT_TRUE(std::isfinite(q.w) && std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z));
    ExpectNear(q * kVecForward, glm::normalize(d));
  }
  ExpectNear(LookRotation(Vec3(0, 0, 1), Vec3(0, 0, 1)) * kVecForward, kVecForward);
}

TEST(MathUtilTest, RotateTowardsLimitsAngleAndMagnitude) {
  // 90 degrees apart, one radian per step.
  const Vec3 step = RotateTowards(kVecForward, kVecRight, 1.0f, 0.0f);
  ExpectNear(step, Vec3(std::sin(1.0f), 0.0f, std::cos(1.0f)));
  EXPECT_NEAR(glm::length(step), 1.0f, 1e-5f);
  // Within the angle limit: target's direction, length moved by at most the magnitude limit.
  const Vec3 target(0.1f, 0.0f, 1.0f);
  // The angle to target is about 0.1 radian, within the limit of 1, so the turn completes. The
  // length goes from 2 towards 1.005 but may change by 0.5, hence 1.5.
  ExpectNear(RotateTowards(Vec3(0, 0, 2), target, 1.0f, 0.5f), glm::normalize(target) * 1.5f);
  EXPECT_NEAR(glm::length(RotateTowards(kVecForward, Vec3(0, 0, 5), 1.0f, 1.0f)), 2.0f, 1e-5f);
  // Reached exactly.
  ExpectNear(RotateTowards(Vec3(0, 0, 3), Vec3(3, 0, 0), kPi, 10.0f), Vec3(3, 0, 0));
}

TEST(MathUtilTest, RotateTowardsOppositeTurnsAboutUp) {
  ExpectNear(RotateTowards(kVecForward, Vec3(0, 0, -3), kPi / 2, 10.0f), Vec3(3, 0, 0));
  // Up cannot serve as the axis for turning up into down, so the test asks for a horizontal unit
  // vector halfway and leaves its heading open.
  const Vec3 vertical = RotateTowards(kVecUp, -kVecUp, kPi / 2, 0.0f);
  EXPECT_NEAR(glm::length(vertical), 1.0f, 1e-5f);
  EXPECT_NEAR(vertical.y, 0.0f, 1e-5f);
}

TEST(MathUtilTest, RotateTowardsZeroVectorsMoveLinearly) {
  // An idle joystick gives a zero target: the facing must stay exactly as it is.
  const Vec3 facing(0.3f, 0.0f, -0.7f);
  // A zero vector has no direction to turn to, so the vector moves in a straight line; a magnitude
  // limit of 0 then means no change at all.
  EXPECT_EQ(RotateTowards(facing, Vec3(0.0f), 0.2f, 0.0f), facing);
  ExpectNear(RotateTowards(Vec3(0, 0, 2), Vec3(0.0f), 1.0f, 0.5f), Vec3(0, 0, 1.5f));
  ExpectNear(RotateTowards(Vec3(0.0f), Vec3(0, 0, 1), 1.0f, 0.25f), Vec3(0, 0, 0.25f));
}

TEST(MathUtilTest, NlerpTakesTheShorterArcAndClampsT) {
  const Quat a = IdentityQuat();
  const Quat farSide = -Yaw(90.0f);  // same rotation, opposite hemisphere
  const Quat mid = NlerpShortest(a, farSide, 0.5f);
  // The dot product of the two inputs is negative, so blending them as they stand would go the
  // long way round. At t = 0.5 both weigh the same, which puts the blend at half of 90 degrees.
  EXPECT_NEAR(AngleDegrees(mid, a), 45.0f, 1e-3f);
  EXPECT_NEAR(glm::length(mid), 1.0f, 1e-6f);
  EXPECT_NEAR(AngleDegrees(NlerpShortest(a, farSide, 2.0f), farSide), 0.0f, 1e-3f);
  EXPECT_NEAR(AngleDegrees(NlerpShortest(a, farSide, -1.0f), a), 0.0f, 1e-3f);
}

TEST(MathUtilTest, QuaternionAngleAndRotateTowards) {
  EXPECT_NEAR(AngleDegrees(IdentityQuat(), Yaw(30.0f)), 30.0f, 1e-3f);
  EXPECT_NEAR(AngleDegrees(Yaw(30.0f), -Yaw(30.0f)), 0.0f, 1e-3f);
  EXPECT_NEAR(AngleDegrees(Yaw(170.0f), Yaw(-170.0f)), 20.0f, 1e-3f);
  // Slightly off unit length is still the same rotation.
  EXPECT_LT(AngleDegrees(Yaw(10.0f) * 1.0001f, Yaw(10.0f)), 1e-3f);

  const Quat step = RotateTowardsQuat(IdentityQuat(), Yaw(90.0f), 30.0f);
  EXPECT_NEAR(AngleDegrees(step, IdentityQuat()), 30.0f, 1e-3f);
  EXPECT_NEAR(AngleDegrees(step, Yaw(90.0f)), 60.0f, 1e-3f);
  EXPECT_EQ(RotateTowardsQuat(IdentityQuat(), Yaw(90.0f), 200.0f), Yaw(90.0f));
  EXPECT_EQ(RotateTowardsQuat(IdentityQuat(), Yaw(90.0f), 0.0f), IdentityQuat());
  // Across the far hemisphere the turn still takes the short way.
  EXPECT_NEAR(AngleDegrees(RotateTowardsQuat(Yaw(170.0f), -Yaw(-170.0f), 5.0f), Yaw(175.0f)), 0.0f, 1e-3f);
}

TEST(MathUtilTest, FromToRotationMapsDirections) {
  ExpectNear(FromToRotation(Vec3(1, 0, 0), Vec3(0, 2, 0)) * kVecRight, kVecUp);
  // For opposite vectors the cross product is zero and an axis must be picked; the up pair covers
  // the case where up itself cannot be that axis.
  ExpectNear(FromToRotation(kVecForward, -kVecForward) * kVecForward, -kVecForward);
  ExpectNear(FromToRotation(kVecUp, -kVecUp) * kVecUp, -kVecUp);
  EXPECT_EQ(FromToRotation(Vec3(0.0f), kVecUp), IdentityQuat());
}

}  // namespace
}  // namespace engine
