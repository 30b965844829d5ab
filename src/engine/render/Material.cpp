/*
 * Registers the material record's fields under the names by which asset data sets them.
 */
#include "engine/render/Material.h"

namespace engine {

BG_REGISTER_RECORD(Material, t.Field("color", &Material::color)
                                 .Field("emissive", &Material::emissive)
                                 .Field("texture", &Material::texture)
                                 .Field("unlit", &Material::unlit));

}  // namespace engine
