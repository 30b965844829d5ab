// How the brick views reach the world between passes: the character's backpack is the first entity
// of the shared query over PlayerBackpackController in the published world.
#pragma once

#include "ecs/Ecs.h"
#include "game/bricks/PlayerBackpackController.h"

namespace Client {

struct BackpackAccess {
  ecs::World* world = nullptr;
  ecs::Entity entity;
  PlayerBackpackController* backpack = nullptr;
};

/// The backpack of the published world. Raises an error when no world is published or nothing carries
/// a backpack (`who` names the caller in the message).
BackpackAccess FindBackpack(const char* who);

}  // namespace Client
