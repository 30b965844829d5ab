// The stack of bricks on the character's back. The count changes only through CurrentBricks, which
// keeps it within 0 .. MaxBricks and recomputes the full flag on every write.
#pragma once

#include <vector>

#include "engine/assets/FieldTraits.h"
#include "engine/assets/TypeRegistry.h"
#include "engine/scene/SceneNode.h"
#include "game/frame/ComponentProvider.h"

namespace Client {

class PlayerBackpackController {
  BG_RECORD(PlayerBackpackController)
  /// Anchor of the stack; carried bricks are its children.
  engine::Ref<engine::SceneNode> Transform;
  /// Carried bricks in stacking order, bottom first.
  std::vector<engine::Ref<engine::SceneNode>> BricksList;
  /// Capacity.
  int MaxBricks = 0;

  /// Bricks carried.
  int GetCurrentBricks() const { return currentBricks; }
  /// Sets the full flag to (value >= MaxBricks), always; stores the value only when it lies in
  /// 0 .. MaxBricks, so a count outside the range is dropped but the flag still follows it.
  void SetCurrentBricks(int value) {
    isMax = value >= MaxBricks;
    if (value >= 0 && value <= MaxBricks) currentBricks = value;
  }
  /// The full flag as of the last write of CurrentBricks (a later change of MaxBricks leaves it).
  bool IsMax() const { return isMax; }

 private:
  int currentBricks = 0;
  bool isMax = false;
};

class PlayerBackpackProvider : public Provider<PlayerBackpackController> {
  BG_COMPONENT(PlayerBackpackProvider, Provider<PlayerBackpackController>)
};

}  // namespace Client
