/*
 * Each forwarder tests its hook before calling it, because invoking an empty std::function throws
 * std::bad_function_call; all of them share the one static object that Get returns.
 */
#include "game/upgrades/UpgradeLinks.h"

namespace Client::UpgradeLinks {

Hooks& Get() {
  static Hooks hooks;
  return hooks;
}

void Reset() { Get() = Hooks{}; }

void PlaySpendingCoins(engine::SceneNode& moveTo) {
  if (Get().spendingCoins) Get().spendingCoins(moveTo);
}

void TutorialUpgradeStep() {
  if (Get().upgradeTutorialStep) Get().upgradeTutorialStep();
}

void HideSkipWave() {
  if (Get().hideSkipWave) Get().hideSkipWave();
}

void ShowSkipWave() {
  if (Get().showSkipWave) Get().showSkipWave();
}

}  // namespace Client::UpgradeLinks
