// On every enemy, beside its binding and its trigger: turns what the trigger touches into the
// enemy's state. The wall stops a running enemy and sets it hitting that wall; the character stops
// any enemy and sets it hitting the character, and when the character steps away the enemy follows;
// the area behind the wall sends the enemy after the character and registers it as inside.
#pragma once

#include "engine/scene/Script.h"

namespace Client {

struct EnemyComponent;
struct EnemyMoveComponent;

class EnemyCollisionView : public engine::Script {
  BG_COMPONENT(EnemyCollisionView, engine::Script)

 public:
  static constexpr const char* kWallTag = "Wall";
  static constexpr const char* kAgroTag = "SetAgroEnemy";

  void OnTriggerEnter(const engine::TriggerContact& contact) override;
  void OnTriggerLeave(const engine::TriggerContact& contact) override;
};

}  // namespace Client
