// Scalar, vector and rotation helpers that the game's rules rely on to the last bit: rotate-towards with
// an angle and a magnitude limit, look rotation with an up hint, normalised lerp along the shorter arc,
// Euler conversion, and the integer rounding rules (halves to even; prices rounded up after a
// single-precision product).
//
// Assumes the engine's frame: left-handed, y up, identity faces +z, right = cross(up, forward).
// Angles in the public API are degrees unless the parameter name says radians.
#pragma once

#include "engine/math/Types.h"

namespace engine {

/// Squared-length tolerance under which a vector counts as zero, and two vectors as equal.
inline constexpr float kVecEpsilonSq = 1e-10f;

// ---- scalars ------------------------------------------------------------------------------------

float Clamp01(float value);
/// a + (b - a) * t with t clamped to [0, 1].
float Lerp(float a, float b, float t);
/// Where value lies between a and b, clamped to [0, 1]; 0 when a == b.
float InverseLerp(float a, float b, float value);
/// t wrapped into [0, length]; length must be positive.
float Repeat(float t, float length);
/// Shortest signed difference b - a between two angles in degrees, in (-180, 180].
float DeltaAngle(float a, float b);
/// Moves current towards target by at most maxDelta and never past it.
float MoveTowards(float current, float target, float maxDelta);

/// Nearest integer, halves to the even neighbour (12.5 -> 12, 13.5 -> 14, -2.5 -> -2).
/// Out-of-range values saturate to the int limits; NaN gives 0.
int RoundToInt(float x);
/// Smallest integer >= x, saturating like RoundToInt.
int CeilToInt(float x);
/// The price after one rise: float(price) * factor computed in single precision, then rounded up.
/// 50 * 1.2f is a hair above 60 in float, so the result is 61.
int PriceRound(int price, float factor);

// ---- vectors ------------------------------------------------------------------------------------

/// True when the squared length is below kVecEpsilonSq.
bool ApproximatelyZero(Vec3 v);
/// True when the squared distance is below kVecEpsilonSq.
bool VecEquals(Vec3 a, Vec3 b);
/// Moves current towards target by at most maxDelta (a distance) and never past it.
Vec3 MoveTowards(Vec3 current, Vec3 target, float maxDelta);
/// Turns current's direction towards target's by at most maxRadiansDelta and moves its length towards
/// target's by at most maxMagnitudeDelta. Within the angle limit the result has target's direction.
/// If either vector is (near) zero this is MoveTowards(current, target, maxMagnitudeDelta), so a zero
/// target with maxMagnitudeDelta 0 returns current unchanged. Opposite vectors turn about world up when
/// current is not vertical (about world right otherwise).
Vec3 RotateTowards(Vec3 current, Vec3 target, float maxRadiansDelta, float maxMagnitudeDelta);

// ---- rotations ----------------------------------------------------------------------------------

/// q = qY * qX * qZ from (pitch about x, yaw about y, roll about z) in degrees.
Quat EulerToQuat(Vec3 degrees);
/// Inverse of EulerToQuat; each angle in [0, 360). Pitch comes out in [-90, 90] (as 270..360 when
/// negative). At pitch +-90 (gimbal lock) roll is 0 and yaw carries the whole turn.
Vec3 QuatToEuler(Quat q);
/// The rotation whose +z is forward and whose +y is as close to up as possible. Zero forward gives
/// identity; forward parallel to up gives the shortest turn from +z to forward.
Quat LookRotation(Vec3 forward, Vec3 up = kVecUp);
/// The shortest rotation taking direction from onto direction to (identity if either is zero).
/// Opposite directions turn 180 degrees about world up (world right when they are vertical).
Quat FromToRotation(Vec3 from, Vec3 to);
/// t clamped to [0, 1]; b is negated when it lies on the far hemisphere; components lerped, normalised.
Quat NlerpShortest(Quat a, Quat b, float t);
/// Angle in degrees, in [0, 180], of the rotation taking a to b.
float AngleDegrees(Quat a, Quat b);
/// Turns from towards to by at most maxDegrees along the shorter arc (spherical interpolation).
/// Returns to once within reach; maxDegrees <= 0 returns from.
Quat RotateTowardsQuat(Quat from, Quat to, float maxDegrees);

}  // namespace engine
