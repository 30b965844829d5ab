/*
 * Builds a world capsule as a core segment plus a radius, from the local sizes and the node's pose
 * and scale.
 */
#include "engine/physics/CapsuleCollider.h"

#include <algorithm>

#include "engine/scene/SceneNode.h"

namespace engine {

namespace {
void CheckCapsule(const CapsuleCollider& capsule, LoadContext& ctx) {
  if (capsule.radius < 0.0f) ctx.Fail("a radius of at least 0");
  if (capsule.height < 0.0f) ctx.Fail("a height of at least 0");
  if (capsule.direction < 0 || capsule.direction > 2) ctx.Fail("a direction of 0 (x), 1 (y) or 2 (z)");
}
}  // namespace

BG_REGISTER(CapsuleCollider, t.Field("radius", &CapsuleCollider::radius)
                                 .Field("height", &CapsuleCollider::height)
                                 .Field("direction", &CapsuleCollider::direction)
                                 .Validate(&CheckCapsule));

Vec4 CapsuleCollider::ShapeSizes() const { return {radius, height, static_cast<float>(direction), 0.0f}; }

WorldShape CapsuleCollider::ComputeWorldShape() const {
  const SceneNode& node = Node();
  const Vec3 s = WorldAxisScale();
  // Code can set the field to something the load check never saw; clamping keeps the indexing
  // below in range.
  const int axis = std::clamp(direction, 0, 2);
  Vec3 localAxis{0.0f};
  localAxis[axis] = 1.0f;
  const float axisScale = s[axis];
  // The cross-section stays round, so the larger of the two side scales wins.
  const float radiusScale = std::max(s[(axis + 1) % 3], s[(axis + 2) % 3]);
  const float worldRadius = radius * radiusScale;
  // Radius 0.5, height 2, scale (1, 3, 2) along y: world radius 1, half core 3 - 1 = 2, full
  // length 6. A negative result becomes 0, a sphere.
  const float halfCore = std::max(0.0f, 0.5f * height * axisScale - worldRadius);
  const Vec3 c = node.TransformPoint(center);
  const Vec3 dir = node.Rotation() * localAxis;
  return WorldShape::Capsule(c - dir * halfCore, c + dir * halfCore, worldRadius);
}

}  // namespace engine
