/*
 * Registers the Silhouette component with its one loadable field, color.
 */
#include "engine/render/Silhouette.h"

#include "engine/assets/TypeRegistry.h"

namespace engine {

BG_REGISTER(Silhouette, t.Field("color", &Silhouette::color));

}  // namespace engine
