#include "game/bricks/TutorialSeam.h"

namespace Client {

// SEAM (wired at merge): TutorialSingleton::Instance()->NextTutorialStep(stepID, arrowID, stepName,
// isFinish) once game/shell has the guide. Nothing else belongs here.
void AdvanceTutorial(int stepID, int arrowID, std::string_view stepName, bool isFinish) {
  (void)stepID;
  (void)arrowID;
  (void)stepName;
  (void)isFinish;
}

}  // namespace Client
