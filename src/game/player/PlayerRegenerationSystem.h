// Heals the character by one point per period up to full health (pipeline position 11).
#pragma once

#include "ecs/Ecs.h"
#include "game/frame/components/CooldownComponent.h"
#include "game/frame/components/PlayerBackpackController.h"
#include "game/frame/components/PlayerMoveComponent.h"

namespace Client {

class PlayerRegenerationSystem : public ecs::IRunSystem {
 public:
  static constexpr float kFullHealth = 10.0f;
  ECS_FIELDS((ecs::Query<PlayerMoveComponent, CooldownComponent>*)filter)
  void Run() override;
};

}  // namespace Client
