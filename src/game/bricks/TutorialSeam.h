// The brick views' one call into the first-run guide: NextTutorialStep of the shared
// TutorialSingleton (game/shell). The guide is not part of this folder; until it is wired in here
// (one call in TutorialSeam.cpp), the steps the views report go nowhere.
#pragma once

#include <string_view>

namespace Client {

/// Tells the guide that the player reached a step (`arrowID` -1: no arrow to show next).
void AdvanceTutorial(int stepID, int arrowID, std::string_view stepName, bool isFinish);

}  // namespace Client
