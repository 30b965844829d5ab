// The character: health, walking and the parts its rules drive.
#pragma once

#include "engine/anim/Animator.h"
#include "engine/assets/FieldTraits.h"
#include "engine/assets/TypeRegistry.h"
#include "engine/physics/RigidBody.h"
#include "engine/scene/SceneNode.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/UiElements.h"
#include "game/frame/ComponentProvider.h"
#include "game/player/JoystickMovement.h"

namespace Client {

struct PlayerMoveComponent {
  BG_RECORD(PlayerMoveComponent)
  /// Full health is 10; never below 0 (a downed character stays at 0 under further blows).
  float CurrentHealth = 10.0f;
  /// Health bar fill (health / 10).
  engine::Ref<engine::Image> HealthImage;
  /// The health bar, hidden at full health.
  engine::Ref<engine::SceneObject> HealthObject;
  bool IsDead = false;
  engine::Ref<engine::SceneNode> Transform;
  engine::Ref<engine::RigidBody> Rigidbody;
  engine::Ref<engine::Animator> Animator;
  engine::Ref<Client::JoystickMovement> JoystickMovement;
  float MoveSpeed = 0.0f;
  float RotateSpeed = 0.0f;
  /// Speed of the mining animation.
  float MiningSpeed = 0.0f;
};

class PlayerMoveComponentProvider : public Provider<PlayerMoveComponent> {
  BG_COMPONENT(PlayerMoveComponentProvider, Provider<PlayerMoveComponent>)
};

}  // namespace Client
