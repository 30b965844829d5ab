/*
 * Turns a box's local centre and edge lengths into an oriented world box, and reports negative
 * edges through the load context.
 */
#include "engine/physics/BoxCollider.h"

#include "engine/scene/SceneNode.h"

namespace engine {

namespace {
void CheckBox(const BoxCollider& box, LoadContext& ctx) {
  if (box.size.x < 0.0f || box.size.y < 0.0f || box.size.z < 0.0f) ctx.Fail("a size without negative edges");
}
}  // namespace

BG_REGISTER(BoxCollider, t.Field("size", &BoxCollider::size).Validate(&CheckBox));

Vec4 BoxCollider::ShapeSizes() const { return Vec4(size, 0.0f); }

WorldShape BoxCollider::ComputeWorldShape() const {
  const SceneNode& node = Node();
  // Box takes half edges: an edge of 2 under a scale of 3 gives 0.5 * 2 * 3 = 3.
  return WorldShape::Box(node.TransformPoint(center), node.Rotation(), 0.5f * size * WorldAxisScale());
}

}  // namespace engine
