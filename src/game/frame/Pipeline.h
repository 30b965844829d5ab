// The game's system pipeline, in one place.
#pragma once

#include "ecs/Ecs.h"

namespace Client {

/// Appends the game systems in pipeline order (positions 1 to 35) to `group`.
void AddGameSystems(ecs::Systems& group);

}  // namespace Client
