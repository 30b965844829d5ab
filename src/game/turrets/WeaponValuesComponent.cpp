/*
 * Registers a turret's statistics and their provider; Damage is read when a bullet hits and
 * AttackSpeed when a shot restarts the cooldown, so changes apply from then on.
 */
#include "game/turrets/WeaponValuesComponent.h"

namespace Client {

BG_REGISTER_RECORD(WeaponValuesComponent,
                   t.Field("Damage", &WeaponValuesComponent::Damage)
                       .Field("MaxDamage", &WeaponValuesComponent::MaxDamage)
                       .Field("AttackSpeed", &WeaponValuesComponent::AttackSpeed)
                       .Field("MaxAttackSpeed", &WeaponValuesComponent::MaxAttackSpeed)
                       .Field("WeaponValueConfig", &WeaponValuesComponent::WeaponValueConfig));
BG_REGISTER_PROVIDER(WeaponValueProvider);

}  // namespace Client
