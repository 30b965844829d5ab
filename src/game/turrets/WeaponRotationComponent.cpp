/*
 * Registers a turret's aim record and its provider. Target and AllTargets can be authored, but
 * WeaponSelectTargetSystem changes them in play, so authored values are only the starting state.
 */
#include "game/turrets/WeaponRotationComponent.h"

namespace Client {

BG_REGISTER_RECORD(WeaponRotationComponent,
                   t.Field("SecondWeapon", &WeaponRotationComponent::SecondWeapon)
                       .Field("TowerTransform", &WeaponRotationComponent::TowerTransform)
                       .Field("WallTransform", &WeaponRotationComponent::WallTransform)
                       .Field("Target", &WeaponRotationComponent::Target)
                       .Field("AllTargets", &WeaponRotationComponent::AllTargets)
                       .Field("MaxDistanceToAttack", &WeaponRotationComponent::MaxDistanceToAttack));
BG_REGISTER_PROVIDER(WeaponRotationComponentProvider);

}  // namespace Client
