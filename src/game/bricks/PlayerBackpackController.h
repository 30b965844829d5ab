// The stack of bricks on the character's back.
//
// The count is the stack: CurrentBricks is the length of BricksList, never a second number kept
// beside it. Pickups and hand-overs happen in views between passes, often several between two
// passes (two loose bricks touched in one physics step, a hand-over in the same frame as a blow);
// a separate count brought up to date by one marker event per pass would fall behind the list, let
// a pickup land on an occupied spot or past the capacity, and let a hand-over read past the end of
// the list. Views therefore change the stack only through Push and TakeTop, which keep it within
// the capacity, and still attach TakeBrickEvent / RemoveBrickEvent for rules that only ask whether
// something happened (PlayerBackpackSystem clears them).
#pragma once

#include <vector>

#include "engine/assets/FieldTraits.h"
#include "engine/assets/TypeRegistry.h"
#include "engine/scene/SceneNode.h"
#include "engine/scene/SceneObject.h"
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
  /// The "MAX" label over the stack, shown while the stack is full (PlayerBackpackSystem); optional.
  engine::Ref<engine::SceneObject> FullLabel;

  /// Height of one brick on the stack: the brick at place i rests at (0, i × kBrickStep, 0) under
  /// Transform.
  static constexpr float kBrickStep = 0.5f;

  /// Bricks carried: the length of the stack.
  int GetCurrentBricks() const { return static_cast<int>(BricksList.size()); }
  /// Full: the stack holds the capacity (or more, should the capacity ever drop). Worked out from the
  /// count and the capacity at every read, so a raised capacity makes room at once.
  bool IsMax() const { return GetCurrentBricks() >= MaxBricks; }

  /// Puts `brick` on top and returns its place in the stack (0 for the bottom), which is the count
  /// before it came; -1 when the stack is full, and nothing changes.
  int Push(engine::Ref<engine::SceneNode> brick);
  /// Takes the top brick off the stack and returns it; none when the stack is empty.
  engine::Ref<engine::SceneNode> TakeTop();
  /// Forgets carried bricks that no longer exist (destroyed by something other than a hand-over), so
  /// the top of the stack is always a brick. Returns how many were dropped.
  int DropLost();
};

class PlayerBackpackProvider : public Provider<PlayerBackpackController> {
  BG_COMPONENT(PlayerBackpackProvider, Provider<PlayerBackpackController>)
};

}  // namespace Client
