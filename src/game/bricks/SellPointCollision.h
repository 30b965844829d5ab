// The sell point's trigger volume. While the character stands in it, a ticker hands the top brick of
// the backpack over every sellIntervalTime seconds: the brick hops onto the next free slot of the
// table, and the sell point and the backpack each learn of one more brick (SellEvent and
// RemoveBrickEvent, counted per brick, so two hand-overs between passes both count).
// One ticker per visit: entering starts it, leaving ends it, and entering again starts a fresh one.
#pragma once

#include "ecs/Ecs.h"
#include "engine/math/Types.h"
#include "engine/scene/SceneNode.h"
#include "engine/scene/Script.h"
#include "engine/timer/TimerFacility.h"
#include "engine/ui/UiElements.h"

namespace Client {

class SellPointCollision : public engine::Script {
  BG_COMPONENT(SellPointCollision, engine::Script)

 public:
  /// The character is inside.
  bool isPlayerStay = false;
  /// Seconds between two hand-overs.
  float sellIntervalTime = 0.6f;
  /// Bricks still to hand over during this visit (the stack carried in, counted down).
  int bricksListCount = 0;
  /// The batch progress over the table, "{0}/{1}".
  engine::Ref<engine::WorldText> sellBrickText;

  void OnTriggerEnter(const engine::TriggerContact& contact) override;
  void OnTriggerLeave(const engine::TriggerContact& contact) override;
  void OnDisable() override;

  /// One hand-over between `backpack` (an entity with PlayerBackpackController) and `sellPoint` (with
  /// SellPointComponent): the top brick leaves BricksList (one RemoveBrickEvent unit) and, when it
  /// is still there, goes onto the first free slot (one SellEvent unit). With no free slot nothing
  /// happens and the brick waits on the back for the batch on the table to pay. Returns whether a
  /// brick was taken off the stack.
  bool SellBrick(ecs::World& world, ecs::Entity backpack, ecs::Entity sellPoint);
  /// The hop onto the slot the brick is now a child of: up two units above the slot, then down onto
  /// its origin, in 0.2 s, while it turns to `rotationTo` (local Euler degrees).
  static void MoveBrick(engine::SceneNode& brick, engine::Vec3 rotationTo);

  /// The ticker of the current visit, for tests.
  bool IsHandingOver() const { return m_ticker.IsActive(); }

 private:
  void Tick();
  void StopVisit();

  engine::TimerHandle m_ticker;
};

}  // namespace Client
