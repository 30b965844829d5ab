// Calls from the wall, the skip-wave button and the lose screen into parts that live elsewhere: the
// analytics report of a level start and the first-run guide's steps. Each is one slot here, so the
// callers name what they need in one place. A slot left empty does nothing; the lead fills them where
// those parts are wired into the game (SDKManager::LevelStart, TutorialSingleton::NextTutorialStep),
// and tests fill them to watch the calls.
#pragma once

#include <functional>
#include <string_view>

namespace Client {

struct WallOutcalls {
  /// SDKManager's LevelStart(currentLevel).
  std::function<void(int currentLevel)> LevelStart;
  /// TutorialSingleton's NextTutorialStep(stepID, arrowID, stepName, isFinish).
  std::function<void(int stepID, int arrowID, std::string_view stepName, bool isFinish)> NextTutorialStep;
};

/// The process-wide slots. ResetWallOutcalls empties them (tests).
WallOutcalls& GetWallOutcalls();
void ResetWallOutcalls();

/// Each calls its slot when it is filled.
void ReportLevelStart(int currentLevel);
void OfferTutorialStep(int stepID, int arrowID, std::string_view stepName, bool isFinish);

}  // namespace Client
