/*
 * Registers a sphere's radius as a loadable field, refuses negative values at load, and derives
 * the world-space sphere from the node's transform.
 */
#include "engine/physics/SphereCollider.h"

#include <algorithm>

#include "engine/scene/SceneNode.h"

namespace engine {

namespace {
void CheckSphere(const SphereCollider& sphere, LoadContext& ctx) {
  // Zero passes, leaving a sphere that is just a point.
  if (sphere.radius < 0.0f) ctx.Fail("a radius of at least 0");
}
}  // namespace

BG_REGISTER(SphereCollider, t.Field("radius", &SphereCollider::radius).Validate(&CheckSphere));

Vec4 SphereCollider::ShapeSizes() const { return {radius, 0.0f, 0.0f, 0.0f}; }

WorldShape SphereCollider::ComputeWorldShape() const {
  const SceneNode& node = Node();
  const Vec3 s = WorldAxisScale();
  // Radius 0.5 under axis scales (1, 3, 2) gives 1.5.
  return WorldShape::Sphere(node.TransformPoint(center), radius * std::max({s.x, s.y, s.z}));
}

}  // namespace engine
