#include "game/upgrades/UpgradeMiningSpeedSystem.h"

namespace Client {

void UpgradeMiningSpeedSystem::Init() {
  for (int k : *upgradeFilter) {
    if (k >= filter->size()) break;
    filter->Get<PlayerMoveComponent>(k).MiningSpeed +=
        kSpeedPerLevel * static_cast<float>(upgradeFilter->Get<UpgradeComponent>(k).CurrentLevel);
  }
}

void UpgradeMiningSpeedSystem::Run() {
  // Only a mining record bought in this pass counts (the backpack's purchase lands on the same entity).
  for (int b : *boughtFilter) {
    const int k = upgradeFilter->IndexOf(boughtFilter->GetEntity(b));
    if (k >= 0 && k < filter->size()) filter->Get<PlayerMoveComponent>(k).MiningSpeed += kSpeedPerLevel;
  }
}

}  // namespace Client
