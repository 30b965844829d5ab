// Where a paid batch at the sell point reports to the first-run guide. The guide (TutorialSingleton)
// is not part of the game yet; when it is, this call becomes its step "bricks sold":
//   if (auto* tutorial = TutorialSingleton::Instance()) tutorial->NextTutorialStep(5, -1, "SellBricks",
//   false);
// Until then a sale reports nothing.
#pragma once

namespace Client {

/// Called by SellPointSystem once per paid batch, during the pass.
void ReportBricksSoldToTutorial();

}  // namespace Client
