// On an enemy's death object: while its model tips over, the body breaks apart — head, arms and legs
// fly off in little arcs, tumble and shrink away on the ground — and a burst of coins and a puff of
// dust go up where it fell. The object removes itself when the death clip ends (its
// EnemyAnimationEventView).
#pragma once

#include <vector>

#include "engine/assets/FieldTraits.h"
#include "engine/render/ParticleEffect.h"
#include "engine/scene/SceneNode.h"
#include "engine/scene/Script.h"

namespace Client {

class EnemyDeathView : public engine::Script {
  BG_COMPONENT(EnemyDeathView, engine::Script)

 public:
  /// The parts that fly off, in any order.
  std::vector<engine::Ref<engine::SceneNode>> pieces;
  engine::Ref<engine::ParticleEffect> coinBurst;
  engine::Ref<engine::ParticleEffect> dust;
  /// Seconds from the start until the body breaks (when the falling model reaches the ground).
  float breakDelay = 0.4f;
  /// How far the parts land from where they were, in world units.
  float spread = 1.2f;
  /// Seconds a part takes to fly and land.
  float flightTime = 0.4f;

  void OnStart() override;

 private:
  void Break();
};

}  // namespace Client
