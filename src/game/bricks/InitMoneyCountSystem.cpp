/*
 * Writes the stored balance into each counter's label once at init, without waiting for a change
 * event; a counter without a label raises an error.
 */
#include "game/bricks/InitMoneyCountSystem.h"

#include "engine/math/Format.h"
#include "game/frame/Require.h"

namespace Client {

void InitMoneyCountSystem::Init() {
  for (int k : *filter) {
    MoneyCounterComponent& money = filter->Get<MoneyCounterComponent>(k);
    Require(money.CurrentMoneyText, "MoneyCounterComponent.CurrentMoneyText")
        .SetText(engine::ToString(money.GetCurrentMoney(*store)));
  }
}

}  // namespace Client
