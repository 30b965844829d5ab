// A bullet in flight.
#pragma once

#include "ecs/Entity.h"
#include "engine/assets/FieldTraits.h"
#include "engine/assets/TypeRegistry.h"
#include "engine/scene/SceneNode.h"
#include "engine/scene/SceneObject.h"
#include "game/frame/ComponentProvider.h"

namespace Client {

/// Seconds a tracer stays once its bullet is gone, so its streak fades out instead of vanishing.
inline constexpr float kTracerSeconds = 0.5f;

struct BulletMoveComponent {
  BG_RECORD(BulletMoveComponent)
  engine::Ref<engine::SceneNode> Transform;
  /// The enemy it flies to.
  engine::Ref<engine::SceneNode> Target;
  /// The turret that fired it.
  ecs::Entity CreatedWeapons{};
  /// Distance per frame.
  float Speed = 0.0f;
  engine::Ref<engine::SceneObject> Trail;
};

class BulletMoveComponentProvider : public Provider<BulletMoveComponent> {
  BG_COMPONENT(BulletMoveComponentProvider, Provider<BulletMoveComponent>)
};

}  // namespace Client
