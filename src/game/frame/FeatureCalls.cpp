/*
 * Builds the slot table empty on first use; a reset assigns in place, so references to it stay
 * valid.
 */
#include "game/frame/FeatureCalls.h"

namespace Client {

FeatureCalls& Calls() {
  static FeatureCalls table;
  return table;
}

void ResetCalls() { Calls() = FeatureCalls{}; }

}  // namespace Client
