/*
 * Runs a visit to the ore from the character's entry to its exit. Entering names the deposit for
 * the blows and tries to start mining at once; if the character is still walking, a routine
 * repeats the attempt each frame. Once it stands, a tween turns it to the ore, and after that
 * OnTriggerStay holds the facing. Leaving invalidates the pending routine through the visit number
 * and undoes the pickaxe, the animation flag and the deposit.
 */
#include "game/bricks/OreMine.h"

#include <stdexcept>

#include "engine/scene/Scene.h"
#include "engine/tween/TweenFacility.h"
#include "game/bricks/MiningBlowReceiver.h"
#include "game/bricks/OreBricksSpawner.h"
#include "game/frame/Require.h"
#include "game/frame/SceneTags.h"

namespace Client {

void OreMine::OnTriggerEnter(const engine::TriggerContact& contact) {
  if (contact.otherTag != kPlayerTag) return;
  engine::Animator& animator = Require(_playerAnimator, "OreMine._playerAnimator");
  // The blows of the character's animation land on this deposit while it is inside.
  auto* receiver = animator.Object().GetComponent<MiningBlowReceiver>();
  if (receiver == nullptr) throw std::runtime_error("OreMine: the character has no MiningBlowReceiver");
  auto* deposit = Object().GetComponentInParent<OreBricksSpawner>();
  if (deposit == nullptr) throw std::runtime_error("OreMine: no OreBricksSpawner on the deposit");
  // Reached only after both lookups succeeded, so a failed setup leaves the receiver's earlier
  // deposit in place.
  receiver->SetDeposit(deposit);
  // Must be set before the first round below: a round that finds the character walking returns
  // this flag, and false would end the wait immediately.
  m_isPlayerInTrigger = true;
  // Holds OnTriggerStay back until the turning tween is done; otherwise it would snap the
  // character round at once.
  m_constantRotation = false;
  // Entering makes this 1, leaving 2, entering again 3, so a routine holding 1 fails its
  // comparison and stops before it can start mining a second time.
  const uint64_t visit = ++m_visit;
  // The routine's first round runs now; later rounds once per frame, for this visit only.
  if (!TryingToStartMiningAnimation()) return;
  GetScene()->StartRoutine(this,
                           [this, visit] { return visit == m_visit && TryingToStartMiningAnimation(); });
}

bool OreMine::TryingToStartMiningAnimation() {
  engine::Animator& animator = Require(_playerAnimator, "OreMine._playerAnimator");
  // Only a walking round can ask for another one. A round that finds the character standing goes
  // on to start mining and returns false, which ends the routine.
  if (animator.GetBool("IsWalk")) return m_isPlayerInTrigger && !animator.GetBool("IsFull");
  engine::SceneNode& player = Require(_playerTransform, "OreMine._playerTransform");
  const engine::SceneNode& ore = Require(_oreTransform, "OreMine._oreTransform");
  engine::TweensOf(player)
      .LookAtYaw(player, ore.Position(), 0.3f)
      .OnComplete([ref = engine::Ref<OreMine>(this)] {
        if (OreMine* self = ref.Get()) self->m_constantRotation = true;
      });
  OpenPickaxe();
  animator.SetBool("IsAttack", true);
  return false;
}

void OreMine::OnTriggerStay(const engine::TriggerContact& contact) {
  if (contact.otherTag != kPlayerTag || !m_constantRotation) return;
  engine::Animator& animator = Require(_playerAnimator, "OreMine._playerAnimator");
  if (animator.GetBool("IsFull") || animator.GetBool("IsWalk")) return;
  engine::SceneNode& player = Require(_playerTransform, "OreMine._playerTransform");
  const engine::Vec3 ore = Require(_oreTransform, "OreMine._oreTransform").Position();
  // The target takes the character's own height, so it turns level instead of tilting: with the
  // ore at height 3 and the character at 0, it looks towards height 0.
  player.LookAt({ore.x, player.Position().y, ore.z}, engine::kVecUp);
}

void OreMine::OnTriggerLeave(const engine::TriggerContact& contact) {
  if (contact.otherTag != kPlayerTag) return;
  m_isPlayerInTrigger = false;
  ++m_visit;  // a wait-to-mine routine still pending ends at its next round
  engine::Animator& animator = Require(_playerAnimator, "OreMine._playerAnimator");
  // Unlike on entry, a missing receiver is tolerated here, so the pickaxe and the animation are
  // still put away.
  if (auto* receiver = animator.Object().GetComponent<MiningBlowReceiver>())
    receiver->ClearDeposit(Object().GetComponentInParent<OreBricksSpawner>());
  ClosePickaxe();
  animator.SetBool("IsAttack", false);
}

// Both pickaxe moves first stop whatever the other left running: a close that is still shrinking
// when the character steps back in would otherwise hide the pickaxe in the middle of mining.
void OreMine::OpenPickaxe() {
  engine::SceneObject& pickaxe = Require(_pickaxe, "OreMine._pickaxe");
  engine::SceneNode& node = pickaxe.Node();
  engine::TweenFacility& tweens = engine::TweensOf(node);
  tweens.KillAll(node);
  pickaxe.SetActive(true);
  // Starts flat and thin, so the pickaxe springs up in height over 0.3 seconds while its depth
  // fills out in half that time.
  node.SetLocalScale({1.0f, 0.0f, 0.2f});
  tweens.ScaleY(node, 1.0f, 0.3f).SetEase(engine::Ease::OutBack);
  tweens.ScaleZ(node, 1.0f, 0.15f);
}

void OreMine::ClosePickaxe() {
  engine::SceneObject& pickaxe = Require(_pickaxe, "OreMine._pickaxe");
  engine::SceneNode& node = pickaxe.Node();
  engine::TweenFacility& tweens = engine::TweensOf(node);
  tweens.KillAll(node);
  // Hiding hangs on the height tween because it is the longer of the two: 0.3 seconds against 0.15
  // for the depth.
  tweens.ScaleY(node, 0.0f, 0.3f).OnComplete([ref = engine::Ref(&pickaxe)] {
    if (engine::SceneObject* p = ref.Get()) p->SetActive(false);
  });
  tweens.ScaleZ(node, 0.2f, 0.15f);
}

BG_REGISTER(OreMine, t.Field("_playerAnimator", &OreMine::_playerAnimator)
                         .Field("_playerTransform", &OreMine::_playerTransform)
                         .Field("_oreTransform", &OreMine::_oreTransform)
                         .Field("_pickaxe", &OreMine::_pickaxe));

}  // namespace Client
