#include "game/player/LookAtCameraSystem.h"

#include "engine/math/MathUtil.h"

namespace Client {

void LookAtCameraSystem::Run() {
  const engine::Quat look = engine::EulerToQuat(lookVector);
  for (int k : *filter) {
    const LookAtCameraComponent& label = filter->Get<LookAtCameraComponent>(k);
    if (engine::SceneNode* node = label.Transform.Get()) {
      node->SetRotation(look);
    } else {
      // The label's object was destroyed: its entity must not outlive it (applied after the loop).
      const ecs::Entity e = filter->GetEntity(k);
      e.world->DelEntity(e);
    }
  }
}

}  // namespace Client
