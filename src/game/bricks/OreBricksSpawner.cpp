/*
 * Turns one mining blow into a carried brick. MineBrick checks for room, resolves its references,
 * clones a brick at the rock, shakes the core and pushes the brick onto the backpack's list. The
 * place returned by Push tells TakeBrick where the flight must end, so the list already counts the
 * brick while it is still in the air.
 */
#include "game/bricks/OreBricksSpawner.h"

#include "engine/scene/Scene.h"
#include "engine/tween/TweenFacility.h"
#include "game/bricks/BackpackAccess.h"
#include "game/frame/Events.h"
#include "game/frame/FeatureCalls.h"
#include "game/frame/Require.h"

namespace Client {

void OreBricksSpawner::MineBrick() {
  // Two separate guards: this one trusts the animator's flag, while IsMax below reads the stack
  // itself and so also stops a blow when the flag lags behind it.
  if (Require(_playerAnimator, "OreBricksSpawner._playerAnimator").GetBool("IsFull")) return;
  const BackpackAccess access = FindBackpack("OreBricksSpawner");
  PlayerBackpackController& backpack = *access.backpack;
  if (backpack.IsMax()) return;
  // Every reference is resolved before the tutorial, the event, the clone or the stack is touched.
  engine::SceneNode& stack = Require(backpack.Transform, "PlayerBackpackController.Transform");
  const engine::SceneNode& from = Require(_rockTransform, "OreBricksSpawner._rockTransform");
  engine::SceneNode& core = Require(_rockCoreTransform, "OreBricksSpawner._rockCoreTransform");
  const engine::SceneObject& prefab = Require(_brickClone, "OreBricksSpawner._brickClone");
  engine::ParticleEffect& sparks = Require(_pickaxeParticleSystem, "OreBricksSpawner._pickaxeParticleSystem");

  Call(&FeatureCalls::NextTutorialStep, 2, 1, "PickBrick_01", false);
  Call(&FeatureCalls::NextTutorialStep, 4, 2, "PickBrick_02", false);
  access.world->Add<TakeBrickEvent>(access.entity);
  engine::SceneObject& brick = GetScene()->Clone(prefab, from.Position(), from.Rotation());

  // A quick pickaxe (a raised mining speed) strikes again before the last shake has died down: that
  // shake stops, so the next one starts from the rock's own size rather than from a squashed one.
  engine::TweenFacility& tweens = engine::TweensOf(core);
  tweens.KillAll(core);
  core.SetLocalScale(engine::Vec3(1.0f));
  // The completion sets the scale to exactly 1 again, and goes through a Ref because the core may
  // be gone by then.
  tweens.PunchScale(core, {0.19f, -0.35f, 0.3f}, 0.25f, 10, 1.0f).OnComplete([ref = engine::Ref(&core)] {
    if (engine::SceneNode* n = ref.Get()) n->SetLocalScale(engine::Vec3(1.0f));
  });
  sparks.Play();

  // The returned place is the count before this brick: with three already carried it is 3, and the
  // brick lands at height 3 × 0.5 = 1.5.
  const int height = backpack.Push(&brick.Node());
  TakeBrick(brick.Node(), stack, height);
}

void OreBricksSpawner::TakeBrick(engine::SceneNode& brick, engine::SceneNode& parent, int brickCount) const {
  const engine::Vec3 end(0.0f, PlayerBackpackController::kBrickStep * static_cast<float>(brickCount), 0.0f);
  // Reparented before the position is read, so that start is in the stack's local space like end,
  // and the flight follows the character as it moves.
  brick.SetParent(&parent, true);
  const engine::Vec3 start = brick.LocalPosition();
  // The start terms cancel out, leaving the point one unit above the landing spot: for place 3
  // that is (0, 2.5, 0).
  const engine::Vec3 lift = start + (end - start) + engine::Vec3(0.0f, 1.0f, 0.0f);
  engine::TweenFacility& tweens = engine::TweensOf(brick);
  tweens.LocalPathMove(brick, {start, lift, end}, _moveTime, engine::PathType::CatmullRom, 10)
      .SetEase(engine::Ease::OutQuart);
  // With _moveTime at 0.5 the swelling takes 0.35 seconds and the settling another 0.25, so the
  // brick reaches its normal size about 0.1 seconds after it lands.
  tweens.Scale(brick, engine::Vec3(1.5f), 0.7f * _moveTime).OnComplete([ref = engine::Ref(&brick)] {
    if (engine::SceneNode* n = ref.Get())
      engine::TweensOf(*n).Scale(*n, engine::Vec3(1.0f), 0.25f).SetEase(engine::Ease::OutBack);
  });
  tweens.LocalRotate(brick, parent.LocalEuler(), _moveTime);
}

BG_REGISTER(OreBricksSpawner, t.Field("_playerAnimator", &OreBricksSpawner::_playerAnimator)
                                  .Field("_rockTransform", &OreBricksSpawner::_rockTransform)
                                  .Field("_rockCoreTransform", &OreBricksSpawner::_rockCoreTransform)
                                  .Field("_brickClone", &OreBricksSpawner::_brickClone)
                                  .Field("_pickaxeParticleSystem", &OreBricksSpawner::_pickaxeParticleSystem)
                                  .Field("_moveTime", &OreBricksSpawner::_moveTime)
                                  .Method("MineBrick", &OreBricksSpawner::MineBrick));

}  // namespace Client
