/*
 * Registers the flight record and its provider; CreatedWeapons is left out, so it stays at its
 * default until WeaponAttackSystem::Fire sets it.
 */
#include "game/turrets/BulletMoveComponent.h"

namespace Client {

// Entity handles are run-time state, never authored.
BG_REGISTER_RECORD(BulletMoveComponent, t.Field("Transform", &BulletMoveComponent::Transform)
                                            .Field("Target", &BulletMoveComponent::Target)
                                            .Field("Speed", &BulletMoveComponent::Speed)
                                            .Field("Trail", &BulletMoveComponent::Trail));
BG_REGISTER_PROVIDER(BulletMoveComponentProvider);

}  // namespace Client
