#include "game/wall/WallHealthComponent.h"

#include <algorithm>

#include "engine/assets/LoadContext.h"
#include "game/wall/WallGenerationComponent.h"

namespace Client {

BG_REGISTER_RECORD(WallHealthComponent, t.Field("UpgradeEntity", &WallHealthComponent::UpgradeEntity)
                                            .Field("WeaponEntity", &WallHealthComponent::WeaponEntity)
                                            .Field("HealthText", &WallHealthComponent::HealthText)
                                            .Field("IconFixEffect", &WallHealthComponent::IconFixEffect)
                                            .Field("MaxHealth", &WallHealthComponent::MaxHealth)
                                            .Field("CurrentHealth", &WallHealthComponent::CurrentHealth)
                                            .Field("WallCollider", &WallHealthComponent::WallCollider)
                                            .Field("IsTutorialWall", &WallHealthComponent::IsTutorialWall));
void ApplyWallHealthLevels(WallHealthComponent& health, WallGenerationComponent& generation, int levels) {
  // A level beyond any authored maximum cannot come from play either; the cap keeps the sums in range.
  const int n = std::clamp(levels, 0, 100000);
  health.MaxHealth += 10 * n;
  health.CurrentHealth += 10 * n;
  generation.ColumnCount += n;
}

// The brick display divides by the maximum: a wall without one cannot be shown.
BG_REGISTER(WallHealthComponentProvider,
            t.Inline(static_cast<WallHealthComponent WallHealthComponentProvider::*>(
                         &WallHealthComponentProvider::value))
                .Validate([](const WallHealthComponentProvider& p, engine::LoadContext& ctx) {
                  if (p.value.MaxHealth <= 0)
                    ctx.Fail("WallHealthComponentProvider.MaxHealth must be above 0");
                }));

}  // namespace Client
