// Feeds the character's animator from the stick, the backpack and the mining speed.
#pragma once

#include "ecs/Ecs.h"
#include "game/bricks/PlayerBackpackController.h"
#include "game/player/PlayerMoveComponent.h"

namespace Client {

class PlayerAnimationSystem : public ecs::IRunSystem {
 public:
  ECS_FIELDS((ecs::Query<PlayerMoveComponent>*)filter, (ecs::Query<PlayerBackpackController>*)backpackFilter)
  void Run() override;
};

}  // namespace Client
