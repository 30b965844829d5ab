/*
 * Changes the shot interval of turrets through the speed records that name them. Init replays the
 * saved levels from the turret's starting value, and Run adds the step for one purchase. The
 * turret window raises the record's level and puts UpgradeASEvent on the turret; Run consumes that
 * event.
 */
#include "game/upgrades/UpgradeWeaponAttackSpeedSystem.h"

#include "engine/core/Log.h"
#include "engine/math/Format.h"
#include "engine/ui/UiElements.h"
#include "game/frame/EntityBinding.h"
#include "game/frame/Require.h"
#include "game/upgrades/UpgradeRules.h"
#include "game/upgrades/WeaponUpgradeSteps.h"

namespace Client {

void UpgradeWeaponAttackSpeedSystem::Init() {
  const WeaponValueConfig& table =
      Require(_staticData->WeaponValueConfig.Get(), "StaticData.WeaponValueConfig");
  for (int k : *upgradeFilter) {
    UpgradeComponent& record = upgradeFilter->Get<UpgradeComponent>(k);
    const EntityBinding* binding = record.entityToUpgrade.Get();
    WeaponValuesComponent* turret =
        binding == nullptr ? nullptr : world->TryGet<WeaponValuesComponent>(binding->GetEntity());
    if (turret == nullptr) continue;
    // The level already in the record is the fallback for an absent key. The price is left alone,
    // so reading the level again does not raise it twice.
    record.CurrentLevel = SavedLevel(*store, record, record.CurrentLevel);
    turret->AttackSpeed = SpeedAfterLevels(turret->AttackSpeed, table, record.CurrentLevel);
    if (engine::Text* label = record.UpgradeValueText.Get())
      label->SetText(SpeedValueText(*turret, record, table));
  }
}

void UpgradeWeaponAttackSpeedSystem::Run() {
  if (world->Count<UpgradeASEvent>() == 0) return;
  const WeaponValueConfig& table =
      Require(_staticData->WeaponValueConfig.Get(), "StaticData.WeaponValueConfig");
  for (int k : *upgradeFilter) {
    UpgradeComponent& record = upgradeFilter->Get<UpgradeComponent>(k);
    const EntityBinding* binding = record.entityToUpgrade.Get();
    if (binding == nullptr || !world->Has<UpgradeASEvent>(binding->GetEntity())) continue;
    WeaponValuesComponent* turret = world->TryGet<WeaponValuesComponent>(binding->GetEntity());
    if (turret == nullptr) continue;
    engine::LogInfo("Прокачал Скорость атаки");
    engine::LogInfo(engine::ToString(record.CurrentLevel));
    // The purchase has already raised CurrentLevel, so it is the index of the level just reached:
    // going from 2 to 3 adds entry [3].
    turret->AttackSpeed += SpeedStepTo(table, record.CurrentLevel);
    if (engine::Text* label = record.UpgradeValueText.Get())
      label->SetText(SpeedValueText(*turret, record, table));
    engine::LogInfo(engine::Format("{0:F2}", turret->AttackSpeed));
  }
  // Cleared after the loop, so every record sees the events, and even when no record matched. The
  // turret window refuses another speed purchase while the event remains, so leaving it would
  // block the button and repeat the step in the next pass.
  world->DelAll<UpgradeASEvent>();
}

}  // namespace Client
