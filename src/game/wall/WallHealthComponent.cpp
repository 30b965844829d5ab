#include "game/wall/WallHealthComponent.h"

namespace Client {

BG_REGISTER_RECORD(WallHealthComponent, t.Field("UpgradeEntity", &WallHealthComponent::UpgradeEntity)
                                            .Field("WeaponEntity", &WallHealthComponent::WeaponEntity)
                                            .Field("HealthText", &WallHealthComponent::HealthText)
                                            .Field("IconFixEffect", &WallHealthComponent::IconFixEffect)
                                            .Field("MaxHealth", &WallHealthComponent::MaxHealth)
                                            .Field("CurrentHealth", &WallHealthComponent::CurrentHealth)
                                            .Field("WallCollider", &WallHealthComponent::WallCollider)
                                            .Field("IsTutorialWall", &WallHealthComponent::IsTutorialWall));
BG_REGISTER_PROVIDER(WallHealthComponentProvider);

}  // namespace Client
