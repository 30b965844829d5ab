#include "game/upgrades/UpgradeZoneSystem.h"

#include <stdexcept>

#include "engine/store/ProgressStore.h"
#include "engine/ui/UiElements.h"
#include "game/frame/EntityBinding.h"
#include "game/frame/FeatureCalls.h"
#include "game/upgrades/UpgradeRules.h"

namespace Client {

void UpgradeZoneSystem::Run() {
  for (int k : *filter) {
    const ecs::Entity zone = filter->GetEntity(k);
    UpgradeComponent& record = filter->Get<UpgradeComponent>(k);
    // Whatever happens, the request is answered: a record that cannot be bought (UpgradeId -1
    // included) drops its request instead of holding up every pad after it.
    world->Del<UpgradeLevelEvent>(zone);
    if (record.UpgradeId == kNoUpgradeId) continue;
    if (moneyComponentFilter->empty())
      throw std::runtime_error("UpgradeZoneSystem: no MoneyCounterComponent");
    const ecs::Entity moneyEntity = moneyComponentFilter->GetEntity(0);
    MoneyCounterComponent& money = moneyComponentFilter->Get<MoneyCounterComponent>(0);
    const int balance = money.GetCurrentMoney(*store);
    if (!CanBuy(record, balance)) continue;

    {
      // The price and the level are saved together or not at all.
      const engine::ProgressStore::Update update(*store);
      money.SetCurrentMoney(*store, balance - record.CurrentCost);
      TakeLevel(*store, record);
    }
    world->Add<ChangeMoneyCountEvent>(moneyEntity);
    Call(&FeatureCalls::NextTutorialStep, 6, 3, "UpgradeZone", true);
    if (engine::WorldText* cost = record.CostText.Get()) cost->SetText(CostLabel(record));
    // The news goes to the record itself, so each stat system knows which of its own records was
    // bought (and applies it to the entities its start pairs with it), and to the entity it names.
    world->Add<UpgradeEntityEvent>(zone);
    if (const EntityBinding* target = record.entityToUpgrade.Get()) {
      const ecs::Entity e = target->GetEntity();
      if (world->IsAlive(e)) world->Add<UpgradeEntityEvent>(e);
    }
  }
}

}  // namespace Client
