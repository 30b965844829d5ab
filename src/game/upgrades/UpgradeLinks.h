// Where the upgrades call into features that live in other folders and are wired together when the
// branches meet: the spending coins, the tutorial's upgrade step and the skip-wave button that moves
// aside for the turret window. Each call goes through one hook here; an unset hook does nothing, so
// the upgrades work before those features exist and tests can watch the calls.
//
// Wiring, one assignment per hook where the answering feature starts (or a direct call in place of
// the hook in UpgradeLinks.cpp):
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
