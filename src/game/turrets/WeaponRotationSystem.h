// Keeps each turret's tower facing its target: a full turn in one frame, tilting up or down too, so
// the muzzle on the tower points at the target when the turret fires later in the same pass. A
// turret without a target keeps its last aim.
#pragma once

#include "ecs/Ecs.h"
#include "game/turrets/WeaponRotationComponent.h"

namespace Client {

class WeaponRotationSystem : public ecs::IRunSystem {
 public:
  ECS_FIELDS((ecs::Query<WeaponRotationComponent>*)filter)
  void Run() override;
};

}  // namespace Client
