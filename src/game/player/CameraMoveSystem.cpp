/*
 * Places each rig's node at target plus offset without smoothing: target (3, 0, 5) and offset (0,
 * 10, -6) give (3, 10, -1).
 */
#include "game/player/CameraMoveSystem.h"

#include "game/frame/Require.h"

namespace Client {

void CameraMoveSystem::Run() {
  for (int k : *filter) {
    const CameraMoveComponent& rig = filter->Get<CameraMoveComponent>(k);
    const engine::Vec3 target = Require(rig.Target, "CameraMoveComponent.Target").Position();
    Require(rig.Transform, "CameraMoveComponent.Transform").SetPosition(target + rig.Offset);
  }
}

}  // namespace Client
