// The repair zone beside a wall. While the character stands in it with bricks on its back, one brick
// every sellIntervalTime seconds leaves the top of the stack, flies into the wall and shrinks away,
// and the wall gains 10 health. A visit hands over at most the bricks carried at entry and stops
// once the wall reaches the maximum it had at entry; leaving ends it. One visit runs at a time: a
// new entry replaces the ticker of the previous one, so stepping out and back in cannot double the pace.
#pragma once

#include "ecs/Ecs.h"
#include "engine/scene/SceneNode.h"
#include "engine/scene/Script.h"
#include "engine/timer/TimerFacility.h"
#include "game/bricks/PlayerBackpackController.h"
#include "game/frame/EntityBinding.h"

namespace Client {

class WallFixView : public engine::Script {
  BG_COMPONENT(WallFixView, engine::Script)

 public:
  /// Health one brick gives the wall.
  static constexpr int kHealthPerBrick = 10;
  /// Seconds of a brick's flight into the wall.
  static constexpr float kFlightDuration = 0.3f;

  /// Seconds between two repair bricks.
  float sellIntervalTime = 0.6f;
  /// The wall (the object with WallHealthComponent).
  engine::Ref<EntityBinding> wallBinding;

  void OnTriggerEnter(const engine::TriggerContact& contact) override;
  void OnTriggerLeave(const engine::TriggerContact& contact) override;
  void OnDisable() override;

  /// Hands the top brick of the stack over to the wall: off the list, under this zone, into flight.
  void SellBrick(PlayerBackpackController& backpack);
  /// The flight of one handed-over brick into the wall; the brick's object is destroyed on arrival.
  void MoveBrick(engine::SceneNode& brick);

  bool IsPlayerStay() const { return m_isPlayerStay; }
  /// Bricks still to hand over in this visit.
  int BricksListCount() const { return m_bricksListCount; }

 private:
  /// One tick of the visit's ticker: false ends the visit.
  bool CanRepair();
  void RepairTick();

  bool m_isPlayerStay = false;
  int m_bricksListCount = 0;
  int m_maxHealthAtEntry = 0;
  ecs::Entity m_backpack{};
  engine::TimerHandle m_ticker;
};

}  // namespace Client
