// An oriented box collider; any rotation of its node is honoured.
#pragma once

#include "engine/physics/Collider.h"

namespace engine {

class BoxCollider : public Collider {
  BG_COMPONENT(BoxCollider, Collider)

 public:
  /// Full edge lengths in the node's local space (scaled by the node's lossy scale).
  Vec3 size{1.0f};

  WorldShape ComputeWorldShape() const override;
  Vec4 ShapeSizes() const override;
};

}  // namespace engine
