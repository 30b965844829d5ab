// Lays every wall out of bricks in staggered courses when the scene starts, and lays the courses a
// wall lacks whenever it was raised (RegenerateWallEvent, from the wall-health upgrade earlier in the
// pass). Bricks are only ever added, standing; which of them are knocked out is RefreshBrickSystem's.
#pragma once

#include "ecs/Ecs.h"
#include "game/frame/Events.h"
#include "game/wall/WallGenerationComponent.h"

namespace Client {

class GenerateWallSystem : public ecs::IInitSystem, public ecs::IRunSystem {
 public:
  ECS_FIELDS((ecs::Query<WallGenerationComponent>*)filter,
             (ecs::Query<WallGenerationComponent, RegenerateWallEvent>*)regenerateFilter)
  void Init() override;
  void Run() override;

  /// Lays courses CreateColunm .. ColumnCount - 1 from CurrentOffset on, one unit apart along the
  /// Parent's x, every other course starting at offsetForColunm, each 0.3 × offsetVector (y and z)
  /// above the last; leaves the cursor at the start of the next course.
  static void GenerateWall(WallGenerationComponent& wall);
};

}  // namespace Client
