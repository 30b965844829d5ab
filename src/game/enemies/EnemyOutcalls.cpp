/*
 * Forwards each call to a std::function held in one function-local static, so callers need not
 * know whether a slot was filled. The test before each call matters because invoking an empty
 * std::function throws.
 */
#include "game/enemies/EnemyOutcalls.h"

namespace Client {

EnemyOutcalls& Outcalls() {
  static EnemyOutcalls slots;
  return slots;
}

// Assigning over the same object empties the slots in place, so a reference already taken from
// Outcalls() stays valid.
void ResetEnemyOutcalls() { Outcalls() = EnemyOutcalls{}; }

void ReportLevelFinish(int currentLevel, bool isCompliete, float complieteProcent) {
  if (Outcalls().LevelFinish) Outcalls().LevelFinish(currentLevel, isCompliete, complieteProcent);
}

void ShowLoseScreen() {
  if (Outcalls().LoseScreen) Outcalls().LoseScreen();
}

void ShowSkipButton() {
  if (Outcalls().ShowButton) Outcalls().ShowButton();
}

void HideSkipButton() {
  if (Outcalls().HideButton) Outcalls().HideButton();
}

void StartCoinAnimation(engine::SceneNode& at) {
  if (Outcalls().StartCoinAnimation) Outcalls().StartCoinAnimation(at);
}

}  // namespace Client
