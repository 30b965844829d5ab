// A sphere collider. Under a non-uniform scale the radius takes the largest axis scale.
#pragma once

#include "engine/physics/Collider.h"

namespace engine {

class SphereCollider : public Collider {
  BG_COMPONENT(SphereCollider, Collider)

 public:
  float radius = 0.5f;

  WorldShape ComputeWorldShape() const override;
  Vec4 ShapeSizes() const override;
};

}  // namespace engine
