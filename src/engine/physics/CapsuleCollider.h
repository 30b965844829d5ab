// A capsule collider: a cylinder with half-sphere caps along one local axis. `height` is the full
// length including both caps; a height below twice the radius makes it a sphere.
#pragma once

#include "engine/physics/Collider.h"

namespace engine {

class CapsuleCollider : public Collider {
  BG_COMPONENT(CapsuleCollider, Collider)

 public:
  float radius = 0.5f;
  float height = 2.0f;
  /// Local axis of the capsule: 0 = x, 1 = y, 2 = z.
  int direction = 1;

  WorldShape ComputeWorldShape() const override;
  Vec4 ShapeSizes() const override;
};

}  // namespace engine
