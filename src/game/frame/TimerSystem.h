// Counts every cooldown timer down by the scaled frame time. The rule that owns a timer decides
// when it has run out (CurrentValue <= 0), acts and restarts it; this system only subtracts, so a
// timer nobody restarts keeps falling below zero and a time scale of 0 freezes them all.
#pragma once

#include "ecs/Ecs.h"
#include "engine/core/Time.h"
#include "game/frame/CooldownComponent.h"

namespace Client {

class TimerSystem : public ecs::IRunSystem {
 public:
  ECS_FIELDS((ecs::Query<CooldownComponent>*)filter, (engine::Time*)time)
  void Run() override;
};

}  // namespace Client
