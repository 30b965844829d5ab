// Keeps the camera at a fixed offset from the character, rigidly, after every node has moved this frame.
#pragma once

#include "ecs/Ecs.h"
#include "game/player/CameraMoveComponent.h"

namespace Client {

class CameraMoveSystem : public ecs::IRunSystem {
 public:
  ECS_FIELDS((ecs::Query<CameraMoveComponent>*)filter)
  void Run() override;
};

}  // namespace Client
