// Heals the character by one point per period up to full health; its cooldown is counted down by TimerSystem.
#pragma once

#include "ecs/Ecs.h"
#include "game/bricks/PlayerBackpackController.h"
#include "game/frame/CooldownComponent.h"
#include "game/player/PlayerMoveComponent.h"

namespace Client {

class PlayerRegenerationSystem : public ecs::IRunSystem {
 public:
  static constexpr float kFullHealth = 10.0f;
  ECS_FIELDS((ecs::Query<PlayerMoveComponent, CooldownComponent>*)filter)
  void Run() override;
};

}  // namespace Client
