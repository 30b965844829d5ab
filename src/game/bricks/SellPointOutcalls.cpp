/*
 * Holds one shared set of callbacks and tests the slot before calling, since an empty
 * std::function throws when called.
 */
#include "game/bricks/SellPointOutcalls.h"

namespace Client {

SellPointOutcalls& GetSellPointOutcalls() {
  static SellPointOutcalls slots;
  return slots;
}

void ResetSellPointOutcalls() { GetSellPointOutcalls() = SellPointOutcalls{}; }

void ReportBricksSoldToTutorial() {
  if (GetSellPointOutcalls().NextTutorialStep)
    GetSellPointOutcalls().NextTutorialStep(5, -1, "SellBricks", false);
}

}  // namespace Client
