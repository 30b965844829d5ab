// An enemy's walking.
#pragma once

#include "engine/assets/FieldTraits.h"
#include "engine/assets/TypeRegistry.h"
#include "engine/physics/RigidBody.h"
#include "engine/scene/SceneNode.h"
#include "engine/scene/SceneObject.h"
#include "game/frame/ComponentProvider.h"

namespace Client {

struct EnemyMoveComponent {
  BG_RECORD(EnemyMoveComponent)
  /// Base speed, scaled by the wave's speed multiplier.
  float MoveSpeed = 0.0f;
  /// The enemy's root node: turned, moved, and the node every enemy list holds.
  engine::Ref<engine::SceneNode> Transform;
  engine::Ref<engine::RigidBody> Rigidbody;
};

class EnemyMoveComponentProvider : public Provider<EnemyMoveComponent> {
  BG_COMPONENT(EnemyMoveComponentProvider, Provider<EnemyMoveComponent>)
};

}  // namespace Client
