// Math helpers of the engine.
//
// Rotations follow glm's quaternion formulas (Hamilton product, v' = q * v * q^-1). Euler angles compose
// as q = qY * qX * qZ, so the rotation matrix is R = Ry * Rx * Rz and decomposes as
//   pitch = asin(-R12), yaw = atan2(R02, R22), roll = atan2(R10, R11),
// evaluated in double on the normalised quaternion so near-lock pitches stay accurate.
// Rounding saturates instead of invoking undefined float-to-int conversions on huge or NaN input.
#include "engine/math/MathUtil.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace engine {
namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kRadToDeg = 180.0 / kPi;
constexpr double kDegToRad = kPi / 180.0;

int SaturateToInt(float r) {
  if (std::isnan(r)) return 0;
  // 2^31 is exactly representable; every float below it in magnitude converts without overflow.
  if (r >= 2147483648.0f) return INT_MAX;
  if (r < -2147483648.0f) return INT_MIN;
  return static_cast<int>(r);
}

float WrapDegrees(double degrees) {
  double r = std::fmod(degrees, 360.0);
  if (r < 0.0) r += 360.0;
  float f = static_cast<float>(r);
  // A value a hair below 360 may round up to 360 in float; keep the range half-open.
  if (f >= 360.0f) f = 0.0f;
  return f;
}

// A unit vector perpendicular to dir (unit), preferring the world up axis so that horizontal
// half-turns spin about the vertical.
Vec3 PerpendicularAxis(Vec3 dir) {
  Vec3 hint = std::fabs(dir.y) < 0.9999f ? kVecUp : kVecRight;
  return glm::normalize(hint - dir * glm::dot(hint, dir));
}

}  // namespace

// ---- scalars ------------------------------------------------------------------------------------

float Clamp01(float value) { return value < 0.0f ? 0.0f : (value > 1.0f ? 1.0f : value); }

float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }

float InverseLerp(float a, float b, float value) {
  if (a == b) return 0.0f;
  return Clamp01((value - a) / (b - a));
}

float Repeat(float t, float length) { return std::clamp(t - std::floor(t / length) * length, 0.0f, length); }

float DeltaAngle(float a, float b) {
  float d = Repeat(b - a, 360.0f);
  if (d > 180.0f) d -= 360.0f;
  return d;
}

float MoveTowards(float current, float target, float maxDelta) {
  if (std::fabs(target - current) <= maxDelta) return target;
  return current + (target > current ? maxDelta : -maxDelta);
}

int RoundToInt(float x) {
  // nearbyint honours the rounding mode; the default (and the only one the engine sets) is
  // to-nearest-even, which is exactly the rule wanted here.
  return SaturateToInt(std::nearbyint(x));
}

int CeilToInt(float x) { return SaturateToInt(std::ceil(x)); }

int PriceRound(int price, float factor) {
  // The product is assigned to a float before rounding so it is rounded to single precision even
  // where the compiler would otherwise keep wider intermediates.
  const float product = static_cast<float>(price) * factor;
  return CeilToInt(product);
}

// ---- vectors ------------------------------------------------------------------------------------

bool ApproximatelyZero(Vec3 v) { return glm::dot(v, v) < kVecEpsilonSq; }

bool VecEquals(Vec3 a, Vec3 b) { return ApproximatelyZero(a - b); }

Vec3 MoveTowards(Vec3 current, Vec3 target, float maxDelta) {
  const Vec3 diff = target - current;
  const float distSq = glm::dot(diff, diff);
  if (distSq == 0.0f || (maxDelta >= 0.0f && distSq <= maxDelta * maxDelta)) return target;
  return current + diff * (maxDelta / std::sqrt(distSq));
}

Vec3 RotateTowards(Vec3 current, Vec3 target, float maxRadiansDelta, float maxMagnitudeDelta) {
  if (ApproximatelyZero(current) || ApproximatelyZero(target)) {
    return MoveTowards(current, target, maxMagnitudeDelta);
  }
  const float currentMag = glm::length(current);
  const float targetMag = glm::length(target);
  const Vec3 from = current / currentMag;
  const Vec3 to = target / targetMag;
  const float newMag = MoveTowards(currentMag, targetMag, maxMagnitudeDelta);

  const float cosAngle = std::clamp(glm::dot(from, to), -1.0f, 1.0f);
  const float angle = std::acos(cosAngle);
  if (angle <= maxRadiansDelta) return to * newMag;

  // Turn within the plane of from and to: from * cos(step) + side * sin(step), where side is the
  // unit vector perpendicular to from pointing towards to.
  Vec3 side = to - from * cosAngle;
  if (glm::dot(side, side) < kVecEpsilonSq) {
    // Opposite directions: the plane is undefined, so pick one.
    side = glm::cross(PerpendicularAxis(from), from);
  }
  side = glm::normalize(side);
  const Vec3 dir = from * std::cos(maxRadiansDelta) + side * std::sin(maxRadiansDelta);
  return glm::normalize(dir) * newMag;
}

// ---- rotations ----------------------------------------------------------------------------------

Quat EulerToQuat(Vec3 degrees) {
  const Quat qx = glm::angleAxis(glm::radians(degrees.x), kVecRight);
  const Quat qy = glm::angleAxis(glm::radians(degrees.y), kVecUp);
  const Quat qz = glm::angleAxis(glm::radians(degrees.z), kVecForward);
  return glm::normalize(qy * qx * qz);
}

Vec3 QuatToEuler(Quat q) {
  double w = q.w, x = q.x, y = q.y, z = q.z;
  const double len = std::sqrt(w * w + x * x + y * y + z * z);
  if (len == 0.0 || !std::isfinite(len)) return Vec3(0.0f);
  w /= len;
  x /= len;
  y /= len;
  z /= len;

  const double r00 = 1.0 - 2.0 * (y * y + z * z);
  const double r01 = 2.0 * (x * y - w * z);
  const double r02 = 2.0 * (x * z + w * y);
  const double r10 = 2.0 * (x * y + w * z);
  const double r11 = 1.0 - 2.0 * (x * x + z * z);
  const double r12 = 2.0 * (y * z - w * x);
  const double r22 = 1.0 - 2.0 * (x * x + y * y);

  const double cosPitch = std::sqrt(r10 * r10 + r11 * r11);
  const double pitch = std::atan2(-r12, cosPitch);
  double yaw = 0.0;
  double roll = 0.0;
  // Below this, a float quaternion cannot tell yaw from roll any more; snapping roll to 0 keeps
  // round trips of (+-90, y, 0) exact.
  constexpr double kLockCos = 1e-6;
  if (cosPitch > kLockCos) {
    yaw = std::atan2(r02, r22);
    roll = std::atan2(r10, r11);
  } else if (r12 < 0.0) {
    // Pitch +90: R = Ry(yaw - roll) * Rx(90), first row (cos, sin, 0) of yaw - roll.
    yaw = std::atan2(r01, r00);
  } else {
    // Pitch -90: first row (cos, -sin, 0) of yaw + roll.
    yaw = std::atan2(-r01, r00);
  }
  return Vec3(WrapDegrees(pitch * kRadToDeg), WrapDegrees(yaw * kRadToDeg), WrapDegrees(roll * kRadToDeg));
}

Quat FromToRotation(Vec3 from, Vec3 to) {
  if (ApproximatelyZero(from) || ApproximatelyZero(to)) return IdentityQuat();
  const Vec3 a = glm::normalize(from);
  const Vec3 b = glm::normalize(to);
  const float cosAngle = glm::dot(a, b);
  if (cosAngle < -0.999999f) return glm::angleAxis(static_cast<float>(kPi), PerpendicularAxis(a));
  // Half-angle construction: (1 + cos, sin * axis) normalised is the rotation by the full angle.
  const Vec3 axis = glm::cross(a, b);
  return glm::normalize(Quat(1.0f + cosAngle, axis.x, axis.y, axis.z));
}

Quat LookRotation(Vec3 forward, Vec3 up) {
  if (ApproximatelyZero(forward)) return IdentityQuat();
  const Vec3 f = glm::normalize(forward);
  const Vec3 rightRaw = glm::cross(up, f);
  if (glm::dot(rightRaw, rightRaw) < 1e-12f) return FromToRotation(kVecForward, f);
  const Vec3 right = glm::normalize(rightRaw);
  const Vec3 newUp = glm::cross(f, right);
  // Columns are the images of +x, +y, +z.
  const glm::mat3 basis(right, newUp, f);
  return glm::normalize(glm::quat_cast(basis));
}

Quat NlerpShortest(Quat a, Quat b, float t) {
  t = Clamp01(t);
  if (glm::dot(a, b) < 0.0f) b = -b;
  const Quat q(a.w + (b.w - a.w) * t, a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t);
  const float lenSq = glm::dot(q, q);
  if (lenSq == 0.0f) return a;  // only reachable with zero inputs
  return q / std::sqrt(lenSq);
}

float AngleDegrees(Quat a, Quat b) {
  // In double and normalised: float rounding of |q| alone would otherwise read as a few
  // hundredths of a degree between equal rotations.
  const double dot = double(a.w) * b.w + double(a.x) * b.x + double(a.y) * b.y + double(a.z) * b.z;
  const double la = std::sqrt(double(a.w) * a.w + double(a.x) * a.x + double(a.y) * a.y + double(a.z) * a.z);
  const double lb = std::sqrt(double(b.w) * b.w + double(b.x) * b.x + double(b.y) * b.y + double(b.z) * b.z);
  if (la == 0.0 || lb == 0.0) return 0.0f;
  const double c = std::min(1.0, std::fabs(dot) / (la * lb));
  return static_cast<float>(2.0 * std::acos(c) * kRadToDeg);
}

Quat RotateTowardsQuat(Quat from, Quat to, float maxDegrees) {
  const float angle = AngleDegrees(from, to);
  if (angle == 0.0f || maxDegrees >= angle) return to;
  if (maxDegrees <= 0.0f) return from;
  const double t = double(maxDegrees) / angle;
  // Slerp on the shorter arc; the angle here is well away from 0 so the sine is safe.
  if (glm::dot(from, to) < 0.0f) to = -to;
  const double half = angle * 0.5 * kDegToRad;
  const double s = std::sin(half);
  const float wa = static_cast<float>(std::sin((1.0 - t) * half) / s);
  const float wb = static_cast<float>(std::sin(t * half) / s);
  return glm::normalize(Quat(from.w * wa + to.w * wb, from.x * wa + to.x * wb, from.y * wa + to.y * wb,
                             from.z * wa + to.z * wb));
}

}  // namespace engine
