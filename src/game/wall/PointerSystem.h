// The arrow at the screen's edge that points the way to a damaged wall under attack while the
// camera looks elsewhere. It stands where the line from the character to the wall leaves the view,
// and its picture and layout follow the edge it leaves through. Recomputed every pass from the
// current positions, health and turret targets.
#pragma once

#include <string>
#include <vector>

#include "ecs/Ecs.h"
#include "engine/render/Camera.h"
#include "engine/ui/UiElements.h"
#include "game/frame/ScreenEdge.h"
#include "game/wall/PointerComponent.h"
#include "game/wall/WallGenerationComponent.h"
#include "game/wall/WallHealthComponent.h"

namespace Client {

class PointerSystem : public ecs::IRunSystem {
 public:
  ECS_FIELDS((ecs::Query<WallHealthComponent, WallGenerationComponent>*)filter,
             (ecs::Query<PointerComponent>*)pointerFilter, (ecs::World*)world)
  void Run() override;

  /// Lays the arrow's image out for screen edge `index` (0 left, 1 right, 2 bottom, 3 top) and returns
  /// that edge's sprite (empty when the list has none for it).
  static std::string GetSpriteId(int index, const std::vector<std::string>& sprites, engine::Image& image);
};

}  // namespace Client
