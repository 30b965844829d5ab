// A brick field that fills with bricks and respawns the ones picked up.
#pragma once

#include <vector>

#include "engine/assets/FieldTraits.h"
#include "engine/assets/TypeRegistry.h"
#include "engine/scene/SceneNode.h"
#include "engine/scene/SceneObject.h"
#include "game/frame/ComponentProvider.h"

namespace Client {

struct BrickSpawnComponent {
  BG_RECORD(BrickSpawnComponent)
  engine::TemplateRef BrickPrefab;
  /// Node under which the bricks are laid.
  engine::Ref<engine::SceneNode> Parent;
  /// Rows of the grid, along the field's depth.
  int BrickInColumn = 0;
  int BricksInRow = 0;
  /// Spacing between neighbouring bricks.
  float offsetX = 0.0f;
  /// World positions of picked-up bricks waiting to be respawned.
  std::vector<engine::Vec3> BrickPositions;
};

class BrickSpawnComponentProvider : public Provider<BrickSpawnComponent> {
  BG_COMPONENT(BrickSpawnComponentProvider, Provider<BrickSpawnComponent>)
};

}  // namespace Client
