#include "game/bricks/MoneyCounterSystem.h"

#include "engine/math/Format.h"
#include "game/frame/Require.h"

namespace Client {

void MoneyCounterSystem::Run() {
  for (int k : *filter) {
    const ecs::Entity entity = filter->GetEntity(k);
    MoneyCounterComponent& money = filter->Get<MoneyCounterComponent>(k);
    // The event goes first: a counter without a label must not ask again every pass.
    world->Del<ChangeMoneyCountEvent>(entity);
    Require(money.CurrentMoneyText, "MoneyCounterComponent.CurrentMoneyText")
        .SetText(engine::ToString(money.GetCurrentMoney(*store)));
  }
}

}  // namespace Client
