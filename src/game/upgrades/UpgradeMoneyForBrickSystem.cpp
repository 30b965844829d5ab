/*
 * Turns upgrade levels into the sale rate of the first sell point. Init adds whole levels and Run
 * adds single steps to the same running sum, so the levels must already be restored when Init
 * reads them.
 */
#include "game/upgrades/UpgradeMoneyForBrickSystem.h"

#include "engine/core/Log.h"
#include "engine/math/Format.h"
#include "engine/ui/UiElements.h"

namespace Client {

namespace {
void ShowRate(const SellPointComponent& sellPoint) {
  // A sell point without a label still earns the new rate; only the display is skipped.
  if (engine::WorldText* label = sellPoint.BrickCountText.Get())
    label->SetText(engine::Format(UpgradeMoneyForBrickSystem::kRateFormat, sellPoint.MoneyForSale));
}
}  // namespace

void UpgradeMoneyForBrickSystem::Init() {
  if (tradeFilter->empty()) return;
  SellPointComponent& sellPoint = tradeFilter->Get<SellPointComponent>(0);
  for (int k : *filter)
    sellPoint.MoneyForSale += kMoneyPerLevel * filter->Get<UpgradeComponent>(k).CurrentLevel;
  ShowRate(sellPoint);
}

void UpgradeMoneyForBrickSystem::Run() {
  if (boughtFilter->empty() || tradeFilter->empty()) return;
  // The same sell point the start paid the saved levels into.
  SellPointComponent& sellPoint = tradeFilter->Get<SellPointComponent>(0);
  // Two records bought in one pass raise the sum by 2, and the label is written once afterwards.
  for (int b : *boughtFilter) {
    (void)b;
    sellPoint.MoneyForSale += kMoneyPerLevel;
    engine::LogInfo("прокачал");
  }
  ShowRate(sellPoint);
}

}  // namespace Client
