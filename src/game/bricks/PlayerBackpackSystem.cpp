/*
 * Purges dead bricks, then removes both markers from each backpack entity, so rules reading them
 * must run earlier.
 */
#include "game/bricks/PlayerBackpackSystem.h"

#include "game/frame/Events.h"

namespace Client {

void PlayerBackpackSystem::Run() {
  for (int k : *filter) {
    filter->Get<PlayerBackpackController>(k).DropLost();
    const ecs::Entity entity = filter->GetEntity(k);
    world->Del<TakeBrickEvent>(entity);
    world->Del<RemoveBrickEvent>(entity);
  }
}

}  // namespace Client
