// Ray and plane geometry shared by the physics queries, the camera maths and the screen pointer.
// A ray is an origin and a direction; the direction need not be unit length, every function here
// normalises it first, so distances are always world units along the ray.
#pragma once

#include "engine/math/Types.h"

namespace engine {

struct Ray {
  Vec3 origin{0.0f};
  Vec3 direction{0.0f, 0.0f, 1.0f};

  /// The point `distance` world units along the (normalised) direction.
  Vec3 GetPoint(float distance) const;
};

/// Intersects a ray with the plane through `planePoint` with normal `planeNormal` (either side).
/// Returns true when the plane lies ahead of the origin (distance >= 0); `distance` is then the world
/// distance to the hit. When the plane lies behind, returns false with the negative distance. A ray
/// parallel to the plane, a zero direction or a zero normal return false with distance 0.
bool IntersectRayPlane(const Ray& ray, Vec3 planePoint, Vec3 planeNormal, float& distance);

}  // namespace engine
