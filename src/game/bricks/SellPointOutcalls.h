// Calls from the sell point into parts that live elsewhere: the first-run guide's step "bricks sold".
// A slot left empty does nothing; it is filled where the guide is wired into the game
// (src/game/Wiring.cpp, with TutorialSingleton::NextTutorialStep once the guide exists), and tests
// fill it to watch the calls.
#pragma once

#include <functional>
#include <string_view>

namespace Client {

struct SellPointOutcalls {
  /// TutorialSingleton's NextTutorialStep(stepID, arrowID, stepName, isFinish).
  std::function<void(int stepID, int arrowID, std::string_view stepName, bool isFinish)> NextTutorialStep;
};

/// The process-wide slots. ResetSellPointOutcalls empties them (tests).
SellPointOutcalls& GetSellPointOutcalls();
void ResetSellPointOutcalls();

/// A batch was paid: the guide's step 5, "SellBricks", no arrow, not finishing.
void ReportBricksSoldToTutorial();

}  // namespace Client
