/*
 * Looks the guide up anew at each call and forwards the arguments unchanged, keeping no pointer to
 * it.
 */
#include "game/bricks/TutorialSeam.h"

#include "game/shell/TutorialSingleton.h"

namespace Client {

void AdvanceTutorial(int stepID, int arrowID, std::string_view stepName, bool isFinish) {
  if (TutorialSingleton* guide = TutorialSingleton::Live())
    guide->NextTutorialStep(stepID, arrowID, stepName, isFinish);
}

}  // namespace Client
