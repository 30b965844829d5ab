// Chooses every turret's target, once per frame, by three priorities: the enemies that got behind
// the wall come first, in order of arrival and whatever their distance; otherwise the nearest enemy
// of the turret's own side within its range; a turret whose side is empty helps its partner, taking
// the nearest enemy of the partner's side within the partner's range.
//
// Some outcomes end the choice for the frame (a destroyed enemy found in a list, which is dropped;
// every enemy inside dying): the turrets after it choose again next frame.
#pragma once

#include <vector>

#include "ecs/Ecs.h"
#include "engine/scene/SceneNode.h"
#include "game/enemies/EnemyContainerComponent.h"
#include "game/frame/Events.h"
#include "game/turrets/WeaponRotationComponent.h"

namespace Client {

class WeaponSelectTargetSystem : public ecs::IRunSystem {
 public:
  ECS_FIELDS((ecs::Query<WeaponRotationComponent>*)filter,
             (ecs::Query<EnemyContainerComponent>*)containerFilter, (ecs::World*)world)
  void Run() override;

  /// The tag a dying enemy's node carries until it is removed at the end of the frame.
  static constexpr const char* kDeadTag = "Dead";

  /// What a search of one side's list did.
  enum class Search { Done, EndPass };
  /// Sets `target` to the nearest entry of `list` strictly within `range` of `from` (earlier entries
  /// win ties), leaving it as it was when none is. A destroyed entry is removed and ends the pass.
  static Search Nearest(std::vector<engine::Ref<engine::SceneNode>>& list, const engine::SceneNode& from,
                        float range, engine::Ref<engine::SceneNode>& target);
};

}  // namespace Client
