/*
 * Grows walls by the levels of the upgrade record each one names. Both passes walk the walls and
 * look up the record, not the reverse, so a record shared by several walls needs no list of them.
 * Init applies the whole level at once; Run applies one level and leaves events on the wall for
 * the label and the rebuild.
 */
#include "game/upgrades/UpgradeWallHealthSystem.h"

#include "engine/math/Format.h"
#include "engine/ui/UiElements.h"
#include "game/frame/EntityBinding.h"

namespace Client {

ecs::Entity UpgradeWallHealthSystem::RecordOf(const WallHealthComponent& wall) const {
  const EntityBinding* binding = wall.UpgradeEntity.Get();
  // A missing binding and a binding to an entity without an UpgradeComponent give the same empty
  // entity, so callers need only the IsNone test before they read the record.
  if (binding == nullptr) return {};
  const ecs::Entity e = binding->GetEntity();
  return world->Has<UpgradeComponent>(e) ? e : ecs::Entity{};
}

void UpgradeWallHealthSystem::Init() {
  for (int i : *filter) {
    const ecs::Entity record = RecordOf(filter->Get<WallHealthComponent>(i));
    if (record.IsNone()) continue;
    const int level = world->Get<UpgradeComponent>(record).CurrentLevel;
    WallHealthComponent& health = filter->Get<WallHealthComponent>(i);
    ApplyWallHealthLevels(health, filter->Get<WallGenerationComponent>(i), level);
    // Written here directly, since Init adds no WallChangeHealthEvent as Run does.
    if (engine::WorldText* label = health.HealthText.Get())
      label->text = engine::Format("{0}/{1}", health.CurrentHealth, health.MaxHealth);
  }
}

void UpgradeWallHealthSystem::Run() {
  for (int i : *filter) {
    const ecs::Entity record = RecordOf(filter->Get<WallHealthComponent>(i));
    // UpgradeZoneSystem marks the record it sold in this pass; walls sharing that record all grow.
    if (record.IsNone() || !world->Has<UpgradeEntityEvent>(record)) continue;
    ApplyWallHealthLevels(filter->Get<WallHealthComponent>(i), filter->Get<WallGenerationComponent>(i), 1);
    const ecs::Entity wall = filter->GetEntity(i);
    world->Add<WallChangeHealthEvent>(wall);
    world->Add<RegenerateWallEvent>(wall);
  }
}

}  // namespace Client
