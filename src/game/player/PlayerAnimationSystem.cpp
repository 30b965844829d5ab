/*
 * Copies the character's state into its animator on each run: walking from the stick, a full load
 * from the backpack, and the mining speed as it stands.
 */
#include "game/player/PlayerAnimationSystem.h"

#include <stdexcept>

#include "engine/anim/Animator.h"
#include "engine/math/MathUtil.h"
#include "game/frame/Require.h"
#include "game/player/JoystickMovement.h"

namespace Client {

void PlayerAnimationSystem::Run() {
  for (int k : *filter) {
    PlayerMoveComponent& player = filter->Get<PlayerMoveComponent>(k);
    // The single backpack is the first entity of its query.
    const auto& backpacks = *backpackFilter;
    // Checked before entry 0 is read; being inside the loop, it throws only if there is a
    // character to animate.
    if (backpacks.size() == 0) throw std::runtime_error("PlayerAnimationSystem: no PlayerBackpackController");
    const PlayerBackpackController& backpack = backpacks.Get<PlayerBackpackController>(0);
    const engine::Vec3 d =
        Require(player.JoystickMovement, "PlayerMoveComponent.JoystickMovement").ReturnVectorDirection();
    engine::Animator& animator = Require(player.Animator, "PlayerMoveComponent.Animator");
    // The tolerance makes a direction that is almost zero count as standing still.
    animator.SetBool("IsWalk", !engine::ApproximatelyZero(d));
    animator.SetBool("IsFull", backpack.IsMax());
    animator.SetFloat("MiningSpeed", player.MiningSpeed);
  }
}

}  // namespace Client
