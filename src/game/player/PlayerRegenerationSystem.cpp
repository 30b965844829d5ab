#include "game/player/PlayerRegenerationSystem.h"

#include "game/frame/Require.h"

namespace Client {

void PlayerRegenerationSystem::Run() {
  for (int k : *filter) {
    PlayerMoveComponent& player = filter->Get<PlayerMoveComponent>(k);
    // A character that is down ends the healing for this pass; its cooldown keeps running down.
    if (player.IsDead) return;
    CooldownComponent& cooldown = filter->Get<CooldownComponent>(k);
    if (cooldown.CurrentValue > 0.0f) continue;
    if (player.CurrentHealth < kFullHealth) {
      player.CurrentHealth += 1.0f;
      Require(player.HealthImage, "PlayerMoveComponent.HealthImage")
          .SetFillAmount(player.CurrentHealth / kFullHealth);
      if (player.CurrentHealth >= kFullHealth)
        Require(player.HealthObject, "PlayerMoveComponent.HealthObject").SetActive(false);
    }
    cooldown.CurrentValue = cooldown.CooldownTime;
  }
}

}  // namespace Client
