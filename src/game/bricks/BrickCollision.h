// A loose brick of a brick field (on the field brick template). When the character touches it and
// has room, it vanishes: a carried brick takes its place, flies in an arc onto the top of the stack,
// and the spot is recorded on the field it lay on, which puts a brick back at its next respawn tick.
#pragma once

#include "engine/assets/FieldTraits.h"
#include "engine/scene/SceneNode.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Script.h"

namespace Client {

class BrickCollision : public engine::Script {
  BG_COMPONENT(BrickCollision, engine::Script)

 public:
  /// The carried brick, cloned once per pickup.
  engine::TemplateRef brickClone;
  /// Seconds of the flight onto the stack.
  float moveTime = 0.4f;

  void OnTriggerEnter(const engine::TriggerContact& contact) override;
  /// The flight: `brick` becomes a child of `parent` (the stack anchor) and rises three units above
  /// its landing spot, (0, 0.5 × brickCount, 0), before it drops onto it, turning to `parent`'s own
  /// local rotation on the way.
  void GetBrick(engine::SceneNode& brick, engine::SceneNode& parent, int brickCount) const;

 private:
  bool m_taken = false;  // picked up this frame; the object goes at the end of it
};

}  // namespace Client
