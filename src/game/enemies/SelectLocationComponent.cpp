/*
 * Registers the scenery record's fields by name, together with its provider; SelectLocationSystem
 * indexes both of its lists by look.
 */
#include "game/enemies/SelectLocationComponent.h"

namespace Client {

BG_REGISTER_RECORD(SelectLocationComponent,
                   t.Field("DecoretionsObjects", &SelectLocationComponent::DecoretionsObjects)
                       .Field("Materials", &SelectLocationComponent::Materials)
                       .Field("LocationMeshRenderer", &SelectLocationComponent::LocationMeshRenderer));
BG_REGISTER_PROVIDER(SelectLocationComponentProvider);

}  // namespace Client
