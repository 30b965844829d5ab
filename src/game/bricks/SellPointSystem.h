// Counts the bricks handed over at the sell point since the last pass (SellEvent, one unit per brick)
// and pays each full batch: the money rises by MoneyForSale (saturating), the money label is told,
// the batch's bricks are cleared off the table and coins fly from the sell point to the money icon.
// A batch pays as soon as the count reaches the batch size; bricks beyond it start the next batch.
#pragma once

#include <vector>

#include "ecs/Ecs.h"
#include "engine/audio/Vibration.h"
#include "engine/scene/SceneNode.h"
#include "engine/store/ProgressStore.h"
#include "game/bricks/MoneyCounterComponent.h"
#include "game/bricks/SellPointComponent.h"
#include "game/frame/Events.h"

namespace Client {

class SellPointSystem : public ecs::IRunSystem {
 public:
  ECS_FIELDS((ecs::Query<SellPointComponent, SellEvent>*)filter,
             (ecs::Query<MoneyCounterComponent>*)moneyCounterFilter, (ecs::World*)world,
             (engine::ProgressStore*)store, (engine::Vibrator*)vibration)
  void Run() override;

  /// Clears a paid batch off the table: the a-th brick (from 0) shrinks to a fifth and slides three
  /// units along its slot's x, both over 0.2 s after 0.05 × a s, and its object is then destroyed.
  static void DeleteBricks(const std::vector<engine::Ref<engine::SceneNode>>& bricks);
};

}  // namespace Client
