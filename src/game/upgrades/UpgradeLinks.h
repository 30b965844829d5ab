// Where the upgrades call into other features' views: the spending coins, the tutorial's upgrade
// step and the skip-wave button that moves aside for the turret window. Each call goes through one
// hook here, so the upgrades include no other feature's view and tests can watch the calls; an unset
// hook does nothing.
//
// The hooks are set where every feature is visible (src/game/Pipeline.cpp includes them all), one
// line each:
//   spendingCoins       -> CoinAnimationView::Instance->UpgradeAnimation(moveTo)
//   upgradeTutorialStep -> TutorialSingleton::Instance->NextTutorialStep(6, 3, "UpgradeZone", true)
//   hideSkipWave        -> SkipWaveSingleton::Instance->UpgradeHide()
//   showSkipWave        -> SkipWaveSingleton::Instance->UpgradeShow()
#pragma once

#include <functional>

namespace engine {
class SceneNode;
}

namespace Client::UpgradeLinks {

struct Hooks {
  /// Coins fly from the money label to `moveTo` (a pad) for a level just bought.
  std::function<void(engine::SceneNode& moveTo)> spendingCoins;
  /// The tutorial's last step: an upgrade was bought.
  std::function<void()> upgradeTutorialStep;
  /// The skip-wave button moves aside while the turret window is open, and back when it closes.
  std::function<void()> hideSkipWave;
  std::function<void()> showSkipWave;
};

/// The process-wide hooks.
Hooks& Get();
/// Clears every hook (tests).
void Reset();

void PlaySpendingCoins(engine::SceneNode& moveTo);
void TutorialUpgradeStep();
void HideSkipWave();
void ShowSkipWave();

}  // namespace Client::UpgradeLinks
