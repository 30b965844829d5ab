#include "game/bricks/InitMoneyCountSystem.h"

#include "engine/math/Format.h"
#include "game/frame/Require.h"
#include "game/frame/SavedKeys.h"

namespace Client {

void InitMoneyCountSystem::Init() {
  for (int k : *filter) {
    MoneyCounterComponent& money = filter->Get<MoneyCounterComponent>(k);
    const int balance = money.GetCurrentMoney(*store);
    // A balance below zero (a damaged store) reads as 0; written back so the label and the store agree
    // from the first frame. Directly: nothing has changed for the listeners.
    if (store->GetInt(kCurrentMoneyKey, 0) != balance) store->SetInt(kCurrentMoneyKey, balance);
    Require(money.CurrentMoneyText, "MoneyCounterComponent.CurrentMoneyText")
        .SetText(engine::ToString(balance));
  }
}

}  // namespace Client
