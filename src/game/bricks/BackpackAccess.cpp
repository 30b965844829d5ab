/*
 * Looks up the backpack afresh on each call and throws if it can't, so a returned BackpackAccess
 * has its world and backpack set.
 */
#include "game/bricks/BackpackAccess.h"

#include <stdexcept>
#include <string>

namespace Client {

BackpackAccess FindBackpack(const char* who) {
  ecs::World* world = ecs::PublishedWorld();
  if (world == nullptr) throw std::runtime_error(std::string(who) + ": the world is not published yet");
  auto& backpacks = world->GetQuery<PlayerBackpackController>();
  if (backpacks.empty()) throw std::runtime_error(std::string(who) + ": no PlayerBackpackController");
  // Index 0 is used for both, so the entity and the controller belong together.
  return {world, backpacks.GetEntity(0), &backpacks.Get<PlayerBackpackController>(0)};
}

}  // namespace Client
