// Walks and turns the character under joystick control, before every other rule of the frame.
#pragma once

#include "ecs/Ecs.h"
#include "engine/core/Time.h"
#include "game/bricks/PlayerBackpackController.h"
#include "game/frame/CooldownComponent.h"
#include "game/player/PlayerMoveComponent.h"

namespace Client {

class PlayerMoveSystem : public ecs::IRunSystem {
 public:
  ECS_FIELDS((ecs::Query<PlayerMoveComponent>*)filter, (engine::Time*)time)
  void Run() override;
  /// Sets the character's facing and velocity from the stick; changes only the engine objects the
  /// component refers to, never the component.
  static void MovePlayer(PlayerMoveComponent component, float deltaTime);
};

}  // namespace Client
