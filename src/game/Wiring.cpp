#include "game/Wiring.h"

#include "game/bricks/CoinAnimationView.h"
#include "game/bricks/SellPointOutcalls.h"
#include "game/enemies/EnemyOutcalls.h"
#include "game/enemies/LoseScreenInstance.h"
#include "game/enemies/SkipWaveSingleton.h"
#include "game/frame/SingleInstance.h"
#include "game/shell/SDKManager.h"
#include "game/shell/ShellOutcalls.h"
#include "game/shell/TutorialSingleton.h"
#include "game/upgrades/UpgradeLinks.h"
#include "game/wall/WallOutcalls.h"

namespace Client {

namespace {
template <class Slot, class Fn>
void Fill(Slot& slot, Fn fn) {
  if (!slot) slot = fn;
}

template <class T>
T* Live() {
  return LiveInstance(T::Instance);
}
}  // namespace

void WireFeatures() {
  EnemyOutcalls& enemies = Outcalls();
  Fill(enemies.LoseScreen, [] {
    if (auto* lose = Live<LoseScreenInstance>()) lose->LoseScreen();
  });
  Fill(enemies.ShowButton, [] {
    if (auto* button = Live<SkipWaveSingleton>()) button->ShowButton();
  });
  Fill(enemies.HideButton, [] {
    if (auto* button = Live<SkipWaveSingleton>()) button->HideButton();
  });
  Fill(enemies.LevelFinish, [](int currentLevel, bool isCompliete, float share) {
    if (SDKManager* sdk = SDKManager::Live()) sdk->LevelFinish(currentLevel, isCompliete, share);
  });
  Fill(enemies.StartCoinAnimation, [](engine::SceneNode& at) {
    if (auto* coins = CoinAnimationView::Instance()) coins->StartAnimation(at);
  });
  UpgradeLinks::Hooks& upgrades = UpgradeLinks::Get();
  Fill(upgrades.spendingCoins, [](engine::SceneNode& pad) {
    if (auto* coins = CoinAnimationView::Instance()) coins->UpgradeAnimation(pad);
  });
  Fill(upgrades.upgradeTutorialStep, [] {
    if (TutorialSingleton* guide = TutorialSingleton::Live())
      guide->NextTutorialStep(6, 3, "UpgradeZone", true);
  });
  Fill(upgrades.hideSkipWave, [] {
    if (auto* button = Live<SkipWaveSingleton>()) button->UpgradeHide();
  });
  Fill(upgrades.showSkipWave, [] {
    if (auto* button = Live<SkipWaveSingleton>()) button->UpgradeShow();
  });
  const auto guideStep = [](int stepID, int arrowID, std::string_view stepName, bool isFinish) {
    if (TutorialSingleton* guide = TutorialSingleton::Live())
      guide->NextTutorialStep(stepID, arrowID, stepName, isFinish);
  };
  WallOutcalls& wall = GetWallOutcalls();
  Fill(wall.LevelStart, [](int currentLevel) {
    if (SDKManager* sdk = SDKManager::Live()) sdk->LevelStart(currentLevel);
  });
  Fill(wall.NextTutorialStep, guideStep);
  Fill(GetSellPointOutcalls().NextTutorialStep, guideStep);
  Fill(GetShellOutcalls().UpgradeShow, [] {
    if (auto* button = Live<SkipWaveSingleton>()) button->UpgradeShow();
  });
}

}  // namespace Client
