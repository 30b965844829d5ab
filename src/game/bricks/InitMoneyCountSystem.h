// Shows the saved money on the money label when the scene starts (0 on a first start).
#pragma once

#include "ecs/Ecs.h"
#include "engine/store/ProgressStore.h"
#include "game/bricks/MoneyCounterComponent.h"

namespace Client {

class InitMoneyCountSystem : public ecs::IInitSystem {
 public:
  ECS_FIELDS((ecs::Query<MoneyCounterComponent>*)filter, (engine::ProgressStore*)store)
  void Init() override;
};

}  // namespace Client
