// A rock that sheds bricks: while the character stands in its volume, a brick is cloned at the
// character's feet every takeBrickInterval seconds (the first one interval after it stepped in).
// What the brick does next is its template's business: the field brick is picked up at once when
// there is room, and otherwise waits on the ground.
//
// One ticker per visit: stepping out ends it there and then, and stepping back in starts a fresh
// one, so going in and out quickly never runs two tickers side by side (which would double the rate).
#pragma once

#include "engine/assets/FieldTraits.h"
#include "engine/scene/SceneNode.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Script.h"
#include "engine/timer/TimerFacility.h"

namespace Client {

class RockBrickCollision : public engine::Script {
  BG_COMPONENT(RockBrickCollision, engine::Script)

 public:
  bool isPlayerStay = false;
  /// Seconds between two bricks.
  float takeBrickInterval = 2.0f;
  /// Cloned at every tick.
  engine::TemplateRef bickPrefab;
  /// The character; the clone is placed at its pose.
  engine::Ref<engine::SceneNode> player;

  void OnTriggerEnter(const engine::TriggerContact& contact) override;
  void OnTriggerLeave(const engine::TriggerContact& contact) override;
  /// Clones bickPrefab at the character's world position and rotation, at the scene root.
  engine::SceneNode& SpawnBrick();

 private:
  engine::TimerHandle m_ticker;
};

}  // namespace Client
