// Calls from the rules into the single-instance views: the analytics reports, the first-run guide, the
// skip-wave button, the lose screen and the coin effects. Every rule calls them through this table,
// whichever feature owns the view, so a rule includes no view and a scene without one is quiet; WireFeatures
// (src/game/Wiring.cpp) fills the table with the live instances' methods when a scene starts, and tests fill
// slots to watch the calls. A slot left empty does nothing.
//
//   Call(&FeatureCalls::NextTutorialStep, 5, -1, "SellBricks", false);
#pragma once

#include <functional>
#include <string_view>
#include <utility>

namespace engine {
class SceneNode;
}

namespace Client {

struct FeatureCalls {
  /// SDKManager: a level's start and finish reports.
  std::function<void(int currentLevel)> LevelStart;
  std::function<void(int currentLevel, bool isComplete, float completedShare)> LevelFinish;
  /// SDKManager: a step of the first-run guide was completed (reported by the guide).
  std::function<void(int stepID, std::string_view stepName)> TutorialStep;
  /// TutorialSingleton: a step of the first-run guide was reached (`arrowID` -1: no arrow next).
  std::function<void(int stepID, int arrowID, std::string_view stepName, bool isFinish)> NextTutorialStep;
  /// SkipWaveSingleton: the START button shows for a pause and hides for a wave; it moves aside while
  /// the turret window is open and comes back when it (or the upgrade choice) closes.
  std::function<void()> ShowButton;
  std::function<void()> HideButton;
  std::function<void()> UpgradeHide;
  std::function<void()> UpgradeShow;
  /// LoseScreenInstance: the run is lost.
  std::function<void()> LoseScreen;
  /// CoinAnimationView: a kill's coins fly from `at` to the money label; spent coins fly from the
  /// money label to a pad for a level just bought.
  std::function<void(engine::SceneNode& at)> StartAnimation;
  std::function<void(engine::SceneNode& moveTo)> UpgradeAnimation;
};

/// The process-wide table.
FeatureCalls& Calls();
/// Empties every slot (tests; the next scene start fills them again).
void ResetCalls();

/// Calls a slot of the table when it is filled.
template <class Signature, class... Args>
void Call(std::function<Signature> FeatureCalls::*slot, Args&&... args) {
  const std::function<Signature>& fn = Calls().*slot;
  if (fn) fn(std::forward<Args>(args)...);
}

}  // namespace Client
