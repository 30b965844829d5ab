/*
 * Holds one process-wide set of optional callbacks and forwards calls to them.
 */
#include "game/wall/WallOutcalls.h"

namespace Client {

WallOutcalls& GetWallOutcalls() {
  static WallOutcalls slots;
  return slots;
}

void ResetWallOutcalls() { GetWallOutcalls() = WallOutcalls{}; }

void ReportLevelStart(int currentLevel) {
  // Calling an empty std::function throws std::bad_function_call, so the slot is tested first.
  if (GetWallOutcalls().LevelStart) GetWallOutcalls().LevelStart(currentLevel);
}

void OfferTutorialStep(int stepID, int arrowID, std::string_view stepName, bool isFinish) {
  if (GetWallOutcalls().NextTutorialStep)
    GetWallOutcalls().NextTutorialStep(stepID, arrowID, stepName, isFinish);
}

}  // namespace Client
