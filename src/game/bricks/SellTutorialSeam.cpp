/*
 * Gives the sold-batch report an empty body, so calling it changes nothing.
 */
#include "game/bricks/SellTutorialSeam.h"

namespace Client {

void ReportBricksSoldToTutorial() {}

}  // namespace Client
