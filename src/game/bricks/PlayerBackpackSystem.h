// Keeps the backpack honest between passes. The count and the full flag follow the stack by
// themselves (PlayerBackpackController), so what is left for the pass is housekeeping: forget
// carried bricks that were destroyed behind the stack's back, show the "MAX" label over a full stack
// (FullLabel, just above its top brick), and clear this pass's marker events
// (TakeBrickEvent, RemoveBrickEvent), which only tell "a brick came" / "a brick left" to the rules
// before this one; every single brick was already counted when its view changed the stack.
#pragma once

#include "ecs/Ecs.h"
#include "game/bricks/PlayerBackpackController.h"

namespace Client {

class PlayerBackpackSystem : public ecs::IRunSystem {
 public:
  ECS_FIELDS((ecs::Query<PlayerBackpackController>*)filter, (ecs::World*)world)
  void Run() override;
};

}  // namespace Client
