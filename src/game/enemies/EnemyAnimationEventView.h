// On the animated model of every enemy and every enemy death object: sets the playback speed, starts
// the fall at once on a death object, and receives the clips' events — the blow's frame ends the
// punch, the end of the fall raises the coins and removes the death object.
#pragma once

#include "engine/anim/Animator.h"
#include "engine/assets/FieldTraits.h"
#include "engine/scene/Script.h"

namespace Client {

class EnemyAnimationEventView : public engine::Script {
  BG_COMPONENT(EnemyAnimationEventView, engine::Script)

 public:
  /// Removed when the death clip ends (the death object's root).
  engine::Ref<engine::SceneObject> deathTarget;
  engine::Ref<engine::Animator> animator;
  /// Written to the controller's "AnimSpeed".
  float animationSpeed = 1.0f;
  /// On a death object's model: plays "Death" from the start.
  bool isDeath = false;

  void OnStart() override;
  /// The blow clip's event frame.
  void Punch();
  /// The death clip's event frame.
  void Death();
};

}  // namespace Client
