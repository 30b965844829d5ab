#include "game/bricks/PlayerBackpackController.h"

namespace Client {

// The count starts as authored; the full flag always starts false and follows the count's writes.
BG_REGISTER_RECORD(PlayerBackpackController,
                   t.Field("Transform", &PlayerBackpackController::Transform)
                       .Field("BricksList", &PlayerBackpackController::BricksList)
                       .Field("MaxBricks", &PlayerBackpackController::MaxBricks)
                       .Field("currentBricks", &PlayerBackpackController::currentBricks));
BG_REGISTER_PROVIDER(PlayerBackpackProvider);

}  // namespace Client
