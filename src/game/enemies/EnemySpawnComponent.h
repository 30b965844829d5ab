// The single enemy spawner.
#pragma once

#include <vector>

#include "engine/assets/FieldTraits.h"
#include "engine/assets/TypeRegistry.h"
#include "engine/scene/SceneNode.h"
#include "engine/scene/SceneObject.h"
#include "game/frame/ComponentProvider.h"
#include "game/frame/EntityBinding.h"

namespace Client {

struct EnemySpawnComponent {
  BG_RECORD(EnemySpawnComponent)
  /// The turret covering each side, indexed by SpawnSides.
  std::vector<engine::Ref<EntityBinding>> WeaponsList;
  /// Indexed by SpawnSides.
  std::vector<engine::Ref<engine::SceneNode>> SpawnPoint;
  /// Indexed by EnemyTypes.
  std::vector<engine::TemplateRef> Enemys;
  engine::TemplateRef Boss;
  /// The enemies alive now.
  std::vector<engine::Ref<engine::SceneNode>> EnemyList;
};

class EnemySpawnComponentProvider : public Provider<EnemySpawnComponent> {
  BG_COMPONENT(EnemySpawnComponentProvider, Provider<EnemySpawnComponent>)
};

}  // namespace Client
