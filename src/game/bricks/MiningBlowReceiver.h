// On the character: the mining animation's event frame ("OnMiningHit", sent to the animator's
// object) lands here and becomes one blow (OreBricksSpawner::MineBrick) at the deposit the
// character is mining. OreMine names that deposit when the character steps into its volume and
// clears it when it steps out, so a blow of a swing still fading out after leaving mines nothing.
#pragma once

#include "engine/core/Handle.h"
#include "engine/scene/Script.h"

namespace Client {

class OreBricksSpawner;

class MiningBlowReceiver : public engine::Script {
  BG_COMPONENT(MiningBlowReceiver, engine::Script)

 public:
  /// The animation's blow.
  void OnMiningHit();
  void SetDeposit(OreBricksSpawner* deposit);
  /// Forgets `deposit` if it is the one being mined (leaving one volume while already inside another
  /// keeps the other).
  void ClearDeposit(const OreBricksSpawner* deposit);
  OreBricksSpawner* Deposit() const { return m_deposit.Get(); }

 private:
  engine::Ref<OreBricksSpawner> m_deposit;
};

}  // namespace Client
