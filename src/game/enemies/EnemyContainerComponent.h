// The single register of enemies that got behind the wall.
#pragma once

#include <vector>

#include "engine/assets/FieldTraits.h"
#include "engine/assets/TypeRegistry.h"
#include "engine/scene/SceneNode.h"
#include "engine/scene/SceneObject.h"
#include "game/frame/ComponentProvider.h"

namespace Client {

struct EnemyContainerComponent {
  BG_RECORD(EnemyContainerComponent)
  /// In order of arrival; turrets prefer the first live entry.
  std::vector<engine::Ref<engine::SceneNode>> EnemiesInTheWalls;
};

class EnemyContainerComponentProvider : public Provider<EnemyContainerComponent> {
  BG_COMPONENT(EnemyContainerComponentProvider, Provider<EnemyContainerComponent>)
};

}  // namespace Client
