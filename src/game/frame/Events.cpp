/*
 * Registers the scenery event's provider as a tag, since the event has no fields.
 */
#include "game/frame/Events.h"

namespace Client {

BG_REGISTER_TAG_PROVIDER(ChangeLocationEventProvider);

}  // namespace Client
