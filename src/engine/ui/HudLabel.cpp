/*
 * Registers HudLabel without any fields; alpha is runtime state.
 */
#include "engine/ui/HudLabel.h"

#include "engine/assets/TypeRegistry.h"

namespace engine {

BG_REGISTER(HudLabel, (void)0);

}  // namespace engine
