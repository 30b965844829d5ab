// Wall health and size: +10 health, +10 maximum and one course more per level. A wall's record is
// the upgrade its UpgradeEntity names; every wall naming a record grows with it, at start (the saved
// level, before the walls are built) and at each purchase of it (one step, the new course laid and
// the label refreshed later in the same pass).
#pragma once

#include "ecs/Ecs.h"
#include "game/frame/Events.h"
#include "game/upgrades/UpgradeComponent.h"
#include "game/wall/WallGenerationComponent.h"
#include "game/wall/WallHealthComponent.h"

namespace Client {

class UpgradeWallHealthSystem : public ecs::IInitSystem, public ecs::IRunSystem {
 public:
  static constexpr int kHealthPerLevel = 10;
  static constexpr int kCoursesPerLevel = 1;
  ECS_FIELDS((ecs::Query<WallHealthComponent, WallGenerationComponent>*)filter, (ecs::World*)world)
  void Init() override;
  void Run() override;

 private:
  /// The entity of the wall's upgrade record, or none when it names nothing with an UpgradeComponent.
  ecs::Entity RecordOf(const WallHealthComponent& wall) const;
};

}  // namespace Client
