#include "game/turrets/WeaponAttackComponent.h"

namespace Client {

BG_REGISTER_RECORD(WeaponAttackComponent,
                   t.Field("BulletPrefab", &WeaponAttackComponent::BulletPrefab)
                       .Field("SpawnBulletPoint", &WeaponAttackComponent::SpawnBulletPoint)
                       .Field("BulletsParent", &WeaponAttackComponent::BulletsParent)
                       .Field("FireParticle", &WeaponAttackComponent::FireParticle));
BG_REGISTER_PROVIDER(WeaponAttackComponentProvider);

}  // namespace Client
