// Money per sold batch: one more per level, on the sell point. Every record of its kind pays into the
// first sell point, at start (the saved levels) and at each purchase (one step); its rate label
// shows the new sum.
#pragma once

#include "ecs/Ecs.h"
#include "game/bricks/SellPointComponent.h"
#include "game/frame/Events.h"
#include "game/frame/Tags.h"
#include "game/upgrades/UpgradeComponent.h"

namespace Client {

class UpgradeMoneyForBrickSystem : public ecs::IInitSystem, public ecs::IRunSystem {
 public:
  static constexpr int kMoneyPerLevel = 1;
  /// The sell point's rate label: money for a batch of ten.
  static constexpr const char* kRateFormat = "{0}=10";
  ECS_FIELDS((ecs::Query<UpgradeComponent, TradeMoneyCountTag>*)filter,
             (ecs::Query<SellPointComponent>*)tradeFilter,
             (ecs::Query<UpgradeComponent, TradeMoneyCountTag, UpgradeEntityEvent>*)boughtFilter)
  void Init() override;
  void Run() override;
};

}  // namespace Client
