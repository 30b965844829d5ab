#include "game/upgrades/UpgradeComponent.h"

namespace Client {

BG_REGISTER_RECORD(UpgradeComponent, t.Field("UpgradeId", &UpgradeComponent::UpgradeId)
                                         .Field("entityToUpgrade", &UpgradeComponent::entityToUpgrade)
                                         .Field("CostText", &UpgradeComponent::CostText)
                                         .Field("UpgradeValueText", &UpgradeComponent::UpgradeValueText)
                                         .Field("MaxLevel", &UpgradeComponent::MaxLevel)
                                         .Field("CurrentLevel", &UpgradeComponent::CurrentLevel)
                                         .Field("CurrentCost", &UpgradeComponent::CurrentCost)
                                         .Field("ValueForLevel", &UpgradeComponent::ValueForLevel)
                                         .Field("MultipleCost", &UpgradeComponent::MultipleCost));
BG_REGISTER_PROVIDER(UpgradeComponentProvider);

}  // namespace Client
