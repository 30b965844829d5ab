// The brick views' one call into the first-run guide: NextTutorialStep of the shared
// TutorialSingleton (game/shell); nothing happens while no guide is live.
#pragma once

#include <string_view>

namespace Client {

/// Tells the guide that the player reached a step (`arrowID` -1: no arrow to show next).
void AdvanceTutorial(int stepID, int arrowID, std::string_view stepName, bool isFinish);

}  // namespace Client
