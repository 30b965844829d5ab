// On the bullet template, beside its binding and its trigger: when the bullet touches its own target
// (it passes through everything else), the enemy is hit with the firing turret's damage, the bullet
// goes with its entity and the tracer fades out after the tracer time.
#pragma once

#include "engine/scene/Script.h"
#include "game/frame/EntityBinding.h"
#include "game/turrets/BulletMoveComponent.h"

namespace Client {

class BulletCollisionView : public engine::Script {
  BG_COMPONENT(BulletCollisionView, engine::Script)

 public:
  /// The bullet's own binding (authored on the template); the turret binds it when it fires.
  engine::Ref<EntityBinding> bulletEntity;

  void OnStart() override;
  void OnTriggerEnter(const engine::TriggerContact& contact) override;

 private:
  /// The flight record as fired, taken when the bullet starts.
  BulletMoveComponent m_bulletMove;
  bool m_started = false;
  bool m_spent = false;
};

}  // namespace Client
