/*
 * Normalises directions before measuring, so distances along a ray and to a plane are in world
 * units.
 */
#include "engine/physics/Geometry.h"

#include <cmath>

namespace engine {

Vec3 Ray::GetPoint(float distance) const {
  const float len = glm::length(direction);
  if (len <= 0.0f) return origin;
  return origin + direction * (distance / len);
}

bool IntersectRayPlane(const Ray& ray, Vec3 planePoint, Vec3 planeNormal, float& distance) {
  distance = 0.0f;
  const float dirLen = glm::length(ray.direction);
  const float normalLen = glm::length(planeNormal);
  if (dirLen <= 0.0f || normalLen <= 0.0f) return false;
  const Vec3 d = ray.direction / dirLen;
  const Vec3 n = planeNormal / normalLen;
  const float denom = glm::dot(d, n);
  if (std::fabs(denom) < 1e-6f) return false;
  // From y = 5 looking straight down at the plane y = 0 this is -5 / -1 = 5; looking up gives -5.
  distance = glm::dot(planePoint - ray.origin, n) / denom;
  return distance >= 0.0f;
}

}  // namespace engine
