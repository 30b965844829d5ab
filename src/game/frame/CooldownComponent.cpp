/*
 * Registers the timer record's three authored fields, then its provider, which takes those same
 * fields flat in its own JSON.
 */
#include "game/frame/CooldownComponent.h"

namespace Client {

BG_REGISTER_RECORD(CooldownComponent, t.Field("CooldownTime", &CooldownComponent::CooldownTime)
                                          .Field("CurrentValue", &CooldownComponent::CurrentValue)
                                          .Field("IsStop", &CooldownComponent::IsStop));
BG_REGISTER_PROVIDER(CooldownComponentProvider);

}  // namespace Client
