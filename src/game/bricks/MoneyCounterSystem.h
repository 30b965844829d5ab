// Refreshes the money label when someone changed the money (ChangeMoneyCountEvent on the counter).
// It runs after every writer of money in the pass, so a change made by a system shows in the same
// frame; one made by a view between passes shows in the next.
#pragma once

#include "ecs/Ecs.h"
#include "engine/store/ProgressStore.h"
#include "game/bricks/MoneyCounterComponent.h"
#include "game/frame/Events.h"

namespace Client {

class MoneyCounterSystem : public ecs::IRunSystem {
 public:
  ECS_FIELDS((ecs::Query<MoneyCounterComponent, ChangeMoneyCountEvent>*)filter, (ecs::World*)world,
             (engine::ProgressStore*)store)
  void Run() override;
};

}  // namespace Client
