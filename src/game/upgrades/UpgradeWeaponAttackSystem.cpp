/*
 * Raises turret damage through the damage records that name the turrets. Init adds the saved
 * level's worth in one product, and Run adds a single step for each record whose turret carries
 * UpgradeAttackEvent. That event comes from the turret window, which has already raised and saved
 * the level, so Run changes only the stat and its label.
 */
#include "game/upgrades/UpgradeWeaponAttackSystem.h"

#include "engine/ui/UiElements.h"
#include "game/frame/EntityBinding.h"
#include "game/frame/Require.h"
#include "game/upgrades/UpgradeRules.h"
#include "game/upgrades/WeaponUpgradeSteps.h"

namespace Client {

namespace {
// Null covers both a record that names no entity and an entity without WeaponValuesComponent; Init
// skips either one.
WeaponValuesComponent* TurretOf(ecs::World& world, const UpgradeComponent& record) {
  const EntityBinding* binding = record.entityToUpgrade.Get();
  return binding == nullptr ? nullptr : world.TryGet<WeaponValuesComponent>(binding->GetEntity());
}
}  // namespace

void UpgradeWeaponAttackSystem::Init() {
  const WeaponValueConfig& table =
      Require(_staticData->WeaponValueConfig.Get(), "StaticData.WeaponValueConfig");
  for (int k : *upgradeFilter) {
    UpgradeComponent& record = upgradeFilter->Get<UpgradeComponent>(k);
    WeaponValuesComponent* turret = TurretOf(*world, record);
    if (turret == nullptr) continue;
    record.CurrentLevel = SavedLevel(*store, record, record.CurrentLevel);
    // The step does not depend on the level, so no loop is needed: level 3 adds three steps, the
    // same as three purchases.
    turret->Damage += DamageStep(table) * record.CurrentLevel;
    if (engine::Text* label = record.UpgradeValueText.Get())
      label->SetText(DamageValueText(*turret, record, table));
  }
}

void UpgradeWeaponAttackSystem::Run() {
  // Passes without a purchase end here, before the table is required.
  if (world->Count<UpgradeAttackEvent>() == 0) return;
  const WeaponValueConfig& table =
      Require(_staticData->WeaponValueConfig.Get(), "StaticData.WeaponValueConfig");
  // The record that was bought names its turret, as at start.
  for (int k : *upgradeFilter) {
    UpgradeComponent& record = upgradeFilter->Get<UpgradeComponent>(k);
    const EntityBinding* binding = record.entityToUpgrade.Get();
    if (binding == nullptr || !world->Has<UpgradeAttackEvent>(binding->GetEntity())) continue;
    WeaponValuesComponent* turret = world->TryGet<WeaponValuesComponent>(binding->GetEntity());
    if (turret == nullptr) continue;
    turret->Damage += DamageStep(table);
    if (engine::Text* label = record.UpgradeValueText.Get())
      label->SetText(DamageValueText(*turret, record, table));
  }
  // Removing the events keeps the step from being added again in the next pass, and lets the
  // window sell this turret its next damage level.
  world->DelAll<UpgradeAttackEvent>();
}

}  // namespace Client
