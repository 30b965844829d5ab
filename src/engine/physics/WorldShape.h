// World-space collision shapes and the narrow-phase tests between them. Two kinds cover every
// collider: an oriented box, and a capsule given by its core segment and radius (a sphere is a
// capsule whose segment has zero length). Every pair test yields the minimum translation that
// separates the two shapes.
#pragma once

#include "engine/math/Types.h"

namespace engine {

struct Aabb {
  Vec3 min{0.0f};
  Vec3 max{0.0f};

  bool Overlaps(const Aabb& o) const {
    return min.x <= o.max.x && o.min.x <= max.x && min.y <= o.max.y && o.min.y <= max.y && min.z <= o.max.z &&
           o.min.z <= max.z;
  }
};

enum class ShapeKind { Box, Capsule };

struct WorldShape {
  ShapeKind kind = ShapeKind::Capsule;
  Vec3 center{0.0f};
  // Box: unit world axes and half extents along them.
  Vec3 axes[3] = {kVecRight, kVecUp, kVecForward};
  Vec3 half{0.0f};
  // Capsule: core segment a–b and radius.
  Vec3 a{0.0f};
  Vec3 b{0.0f};
  float radius = 0.0f;
  Aabb bounds;

  static WorldShape Box(Vec3 center, Quat rotation, Vec3 halfExtents);
  static WorldShape Capsule(Vec3 a, Vec3 b, float radius);
  static WorldShape Sphere(Vec3 center, float radius) { return Capsule(center, center, radius); }
  /// Moves the shape rigidly (the solver shifts bodies without turning them).
  void Translate(Vec3 delta) {
    center += delta;
    a += delta;
    b += delta;
    bounds.min += delta;
    bounds.max += delta;
  }
};

struct ShapeContact {
  Vec3 normal{0.0f, 1.0f, 0.0f};  ///< unit, pointing from the first shape towards the second
  float depth = 0.0f;             ///< penetration; negative is a gap (only reported within the margin)
};

/// True when the shapes overlap or lie closer than `margin`; `contact` then holds the minimum
/// translation (for boxes the gap along the best separating axis, which may undershoot the distance).
bool CollideShapes(const WorldShape& first, const WorldShape& second, float margin, ShapeContact& contact);

/// First entry of the ray (unit `direction`) into the shape within `maxDistance`. A ray that starts
/// inside the shape does not hit it.
bool RaycastShape(const WorldShape& shape, Vec3 origin, Vec3 direction, float maxDistance, float& distance,
                  Vec3& normal);

/// Closest points of segments p1–q1 and p2–q2 (parameters s, t in [0, 1]).
void ClosestPointsSegmentSegment(Vec3 p1, Vec3 q1, Vec3 p2, Vec3 q2, float& s, float& t, Vec3& c1, Vec3& c2);

}  // namespace engine
