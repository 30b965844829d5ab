// The knock-out effect's falling brick: when the effect appears at a brick of the wall, its brick
// piece tumbles out of the wall towards the inside of the base and drops to the ground, so a player
// sees the wall lose it. Sits on the FlyBrick effect template, beside its particle burst.
#pragma once

#include "engine/scene/SceneNode.h"
#include "engine/scene/Script.h"

namespace Client {

class KnockedBrickView : public engine::Script {
  BG_COMPONENT(KnockedBrickView, engine::Script)

 public:
  /// The brick piece that falls (a child of the effect).
  engine::Ref<engine::SceneNode> piece;
  /// How far it lands from the wall, along the wall's inward side (−z of the brick), in world units.
  float distance = 1.4f;
  /// World height of the ground it lands on.
  float groundHeight = 0.15f;
  /// Seconds of the fall (the effect lives 0.7 s).
  float duration = 0.6f;

  void OnStart() override;
};

}  // namespace Client
