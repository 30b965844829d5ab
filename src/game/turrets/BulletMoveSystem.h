// Flies every bullet at its target: a fixed step per frame (not per second) straight at where the
// target is this frame, landing on it once within a step, so a walking enemy cannot get away. A
// bullet whose target is gone (killed by another bullet) is removed with its entity, and its tracer
// goes after the tracer time instead of staying in the scene for good.
#pragma once

#include "ecs/Ecs.h"
#include "game/turrets/BulletMoveComponent.h"

namespace Client {

class BulletMoveSystem : public ecs::IRunSystem {
 public:
  ECS_FIELDS((ecs::Query<BulletMoveComponent>*)filter, (ecs::World*)world)
  void Run() override;
};

}  // namespace Client
