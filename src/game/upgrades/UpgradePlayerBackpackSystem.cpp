#include "game/upgrades/UpgradePlayerBackpackSystem.h"

namespace Client {

void UpgradePlayerBackpackSystem::Init() {
  for (int k : *upgradeFilter) {
    if (k >= filter->size()) break;
    filter->Get<PlayerBackpackController>(k).MaxBricks +=
        kBricksPerLevel * upgradeFilter->Get<UpgradeComponent>(k).CurrentLevel;
  }
}

void UpgradePlayerBackpackSystem::Run() {
  // Only a capacity record bought in this pass counts: the character's entity also carries the
  // mining speed, whose purchase must not grow the backpack.
  for (int b : *boughtFilter) {
    const int k = upgradeFilter->IndexOf(boughtFilter->GetEntity(b));
    if (k >= 0 && k < filter->size()) filter->Get<PlayerBackpackController>(k).MaxBricks += kBricksPerLevel;
  }
}

}  // namespace Client
