// Gives every world-space label one fixed orientation that reads face-on from the camera, and drops
// the entity of a label whose node is gone. Runs last, after the camera has moved.
#pragma once

#include "ecs/Ecs.h"
#include "engine/math/Types.h"
#include "game/player/LookAtCameraComponent.h"

namespace Client {

class LookAtCameraSystem : public ecs::IRunSystem {
 public:
  explicit LookAtCameraSystem(engine::Vec3 look = {60.0f, 0.0f, 0.0f}) : lookVector(look) {}
  ECS_FIELDS((ecs::Query<LookAtCameraComponent>*)filter)
  void Run() override;

  engine::Vec3 lookVector;  ///< Euler degrees; not injected
};

}  // namespace Client
