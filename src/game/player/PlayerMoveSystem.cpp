/*
 * Each pass reads every character's stick once and uses that direction twice: to turn the node
 * part of the way and to set the body's velocity. Travel therefore follows the stick at once while
 * the facing catches up.
 */
#include "game/player/PlayerMoveSystem.h"

#include "engine/math/MathUtil.h"
#include "engine/physics/RigidBody.h"
#include "game/frame/Require.h"
#include "game/player/JoystickMovement.h"

namespace Client {

void PlayerMoveSystem::Run() {
  for (int k : *filter)
    MovePlayer(filter->Get<PlayerMoveComponent>(k), time->deltaTime);
}

void PlayerMoveSystem::MovePlayer(PlayerMoveComponent component, float deltaTime) {
  const engine::Vec3 direction =
      Require(component.JoystickMovement, "PlayerMoveComponent.JoystickMovement").ReturnVectorDirection();
  engine::SceneNode& node = Require(component.Transform, "PlayerMoveComponent.Transform");
  // The aim never runs more than a radian ahead of the facing, so a reversal turns over several frames.
  const engine::Vec3 aim = engine::RotateTowards(node.Forward(), direction, 1.0f, 0.0f);
  const engine::Quat target = engine::LookRotation(aim, engine::kVecUp);
  // Share of the remaining turn made this frame: RotateSpeed 10 with a 0.02 s frame gives 0.2. The
  // clamp keeps a long frame from going past the target.
  const float t = engine::Clamp01(component.RotateSpeed * deltaTime);
  node.SetRotation(engine::NlerpShortest(node.Rotation(), target, t));
  Require(component.Rigidbody, "PlayerMoveComponent.Rigidbody").SetVelocity(direction * component.MoveSpeed);
}

}  // namespace Client
