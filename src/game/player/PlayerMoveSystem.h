// Walks and turns the character under joystick control (pipeline position 10).
#pragma once

#include "ecs/Ecs.h"
#include "game/frame/components/CooldownComponent.h"
#include "game/frame/components/PlayerBackpackController.h"
#include "game/frame/components/PlayerMoveComponent.h"

namespace Client {

class PlayerMoveSystem : public ecs::IRunSystem {
 public:
  ECS_FIELDS((ecs::Query<PlayerMoveComponent>*)filter)
  void Run() override;
  /// Sets the character's facing and velocity from the stick; changes only the engine objects the
  /// component refers to, never the component.
  static void MovePlayer(PlayerMoveComponent component);
};

}  // namespace Client
