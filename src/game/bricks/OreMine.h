// An ore deposit's mining volume. When the character walks in and stops, it turns to face the ore,
// a pickaxe grows into its hand and the mining animation starts ("IsAttack"); the animation's blows
// reach this deposit's OreBricksSpawner through the character's MiningBlowReceiver. Leaving puts
// the pickaxe away and stops the animation.
#pragma once

#include <cstdint>

#include "engine/anim/Animator.h"
#include "engine/scene/SceneNode.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Script.h"

namespace Client {

class OreMine : public engine::Script {
  BG_COMPONENT(OreMine, engine::Script)

 public:
  engine::Ref<engine::Animator> _playerAnimator;
  /// The character's node, turned towards the ore.
  engine::Ref<engine::SceneNode> _playerTransform;
  /// The point the character faces.
  engine::Ref<engine::SceneNode> _oreTransform;
  /// Shown while mining.
  engine::Ref<engine::SceneObject> _pickaxe;

  void OnTriggerEnter(const engine::TriggerContact& contact) override;
  void OnTriggerStay(const engine::TriggerContact& contact) override;
  void OnTriggerLeave(const engine::TriggerContact& contact) override;

  /// One round of the wait-to-mine routine: while the character walks in the volume it waits (true:
  /// run again next frame); once it stands, the character turns to the ore and mining starts.
  /// Ends (false) when the character left or walks about with a full backpack.
  bool TryingToStartMiningAnimation();
  void OpenPickaxe();
  void ClosePickaxe();

  bool IsPlayerInTrigger() const { return m_isPlayerInTrigger; }

 private:
  bool m_isPlayerInTrigger = false;
  /// The first turn towards the ore has finished; from then on the character keeps facing it.
  bool m_constantRotation = false;
  uint64_t m_visit = 0;  // numbers the visits, so a routine of an earlier visit ends by itself
};

}  // namespace Client
