// Keeps the camera at a fixed offset from the character, rigidly (position 34).
#pragma once

#include "ecs/Ecs.h"
#include "game/frame/components/CameraMoveComponent.h"

namespace Client {

class CameraMoveSystem : public ecs::IRunSystem {
 public:
  ECS_FIELDS((ecs::Query<CameraMoveComponent>*)filter)
  void Run() override;
};

}  // namespace Client
