// Calls from the wave and enemy rules into parts that live elsewhere: the analytics reports, the
// skip-wave button, the lose screen and the coin effect. Each is one function here, so the rules
// name what they need in one place. A slot left empty does nothing; the lead fills them where those
// parts are wired into the game, and tests fill them to watch the calls.
#pragma once

#include <functional>

namespace engine {
class SceneNode;
}

namespace Client {

struct EnemyOutcalls {
  /// SDKManager's LevelFinish(currentLevel, isCompliete, complieteProcent).
  std::function<void(int, bool, float)> LevelFinish;
  /// LoseScreenInstance's LoseScreen().
  std::function<void()> LoseScreen;
  /// SkipWaveSingleton's ShowButton() and HideButton().
  std::function<void()> ShowButton;
  std::function<void()> HideButton;
  /// CoinAnimationView's StartAnimation at a node (the coins of a kill fly to the money label).
  std::function<void(engine::SceneNode&)> StartCoinAnimation;
};

/// The process-wide slots. Cleared by ResetEnemyOutcalls (tests, between scenes of a test run).
EnemyOutcalls& Outcalls();
void ResetEnemyOutcalls();

/// Each calls its slot when it is filled.
void ReportLevelFinish(int currentLevel, bool isCompliete, float complieteProcent);
void ShowLoseScreen();
void ShowSkipButton();
void HideSkipButton();
void StartCoinAnimation(engine::SceneNode& at);

}  // namespace Client
