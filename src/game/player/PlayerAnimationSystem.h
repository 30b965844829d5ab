// Feeds the character's animator from the stick, the backpack and the mining speed (position 12).
#pragma once

#include "ecs/Ecs.h"
#include "game/frame/components/CooldownComponent.h"
#include "game/frame/components/PlayerBackpackController.h"
#include "game/frame/components/PlayerMoveComponent.h"

namespace Client {

class PlayerAnimationSystem : public ecs::IRunSystem {
 public:
  ECS_FIELDS((ecs::Query<PlayerMoveComponent>*)filter)
  void Run() override;
};

}  // namespace Client
