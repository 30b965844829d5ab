// Passes the news that an enemy got behind the wall from the container to every turret, so each one
// turns to the enemies inside at its next choice of target.
#pragma once

#include "ecs/Ecs.h"
#include "game/enemies/EnemyContainerComponent.h"
#include "game/frame/Events.h"
#include "game/turrets/WeaponRotationComponent.h"

namespace Client {

class EnemyInTheWallSystem : public ecs::IRunSystem {
 public:
  ECS_FIELDS((ecs::Query<EnemyContainerComponent, EnemyEnterEvent>*)filter,
             (ecs::Query<WeaponRotationComponent>*)targetFilter, (ecs::World*)world)
  void Run() override;
};

}  // namespace Client
