/*
 * Keeps the carried bricks as a list whose back is the top of the stack. Push and TakeTop work at
 * that end, so the places of the bricks below never change; DropLost can remove from anywhere and
 * closes the gaps.
 */
#include "game/bricks/PlayerBackpackController.h"

#include <algorithm>

namespace Client {

int PlayerBackpackController::Push(engine::Ref<engine::SceneNode> brick) {
  if (IsMax()) return -1;
  BricksList.push_back(brick);
  return GetCurrentBricks() - 1;
}

engine::Ref<engine::SceneNode> PlayerBackpackController::TakeTop() {
  if (BricksList.empty()) return {};
  engine::Ref<engine::SceneNode> top = BricksList.back();
  BricksList.pop_back();
  return top;
}

int PlayerBackpackController::DropLost() {
  // The survivors keep their order: bottom, destroyed, top becomes bottom, top, and 1 is returned.
  const auto lost =
      std::remove_if(BricksList.begin(), BricksList.end(),
                     [](const engine::Ref<engine::SceneNode>& b) { return b.Get() == nullptr; });
  // Counted before the erase, which invalidates both iterators.
  const int dropped = static_cast<int>(BricksList.end() - lost);
  BricksList.erase(lost, BricksList.end());
  return dropped;
}

// No count field: the count is the stack, so an authored start count is the authored list.
BG_REGISTER_RECORD(PlayerBackpackController, t.Field("Transform", &PlayerBackpackController::Transform)
                                                 .Field("BricksList", &PlayerBackpackController::BricksList)
                                                 .Field("MaxBricks", &PlayerBackpackController::MaxBricks)
                                                 .Field("FullLabel", &PlayerBackpackController::FullLabel));
BG_REGISTER_PROVIDER(PlayerBackpackProvider);

}  // namespace Client
