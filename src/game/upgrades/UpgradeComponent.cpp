#include "game/upgrades/UpgradeComponent.h"

#include "engine/assets/LoadContext.h"
#include "engine/core/Errors.h"
#include "engine/math/Format.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "game/frame/EcsStartup.h"
#include "game/frame/Tags.h"
#include "game/turrets/WeaponValuesComponent.h"
#include "game/upgrades/WeaponUpgradeSteps.h"

namespace Client {

namespace {

// An attack-speed record of MaxLevel N reads speed steps 1 .. N, both from the global table (the
// steps applied) and from its turret's own table (the window's next step): a table shorter than N + 1
// entries is refused with the scene rather than failing in the middle of play. The check needs the
// whole document (the tag may follow the record, the tables hang off other objects), so it runs once
// every reference is resolved.
void CheckSpeedTables(const UpgradeComponentProvider& provider, engine::LoadContext& ctx) {
  ctx.deferred.push_back([&provider, file = ctx.file, pointer = ctx.Pointer()] {
    const engine::SceneObject& object = provider.Object();
    if (object.GetComponent<AttackSpeedValueTagProvider>() == nullptr) return;
    const int maxLevel = provider.value.MaxLevel;
    auto refuse = [&](const std::string& table, size_t entries) {
      throw engine::LoadError(engine::FormatLoadError(
          file, pointer + "/MaxLevel",
          engine::Format("an attack-speed upgrade of MaxLevel {0} needs {1} entries in {2}, which has {3}",
                         maxLevel, maxLevel + 1, table, static_cast<int>(entries))));
    };
    if (const engine::Scene* scene = object.Owner())
      for (const EcsStartup* startup : scene->FindAll<EcsStartup>())
        if (const StaticData* data = startup->configuration.Get())
          if (const WeaponValueConfig* global = data->WeaponValueConfig.Get();
              global && !SpeedTableCovers(*global, maxLevel))
            refuse(data->WeaponValueConfig.Name(), global->WeaponSettings.size());
    if (const EntityBinding* turret = provider.value.entityToUpgrade.Get())
      if (const auto* values = turret->Object().GetComponent<WeaponValueProvider>())
        if (const WeaponValueConfig* own = values->value.WeaponValueConfig.Get();
            own && !SpeedTableCovers(*own, maxLevel))
          refuse(values->value.WeaponValueConfig.Name(), own->WeaponSettings.size());
  });
}

}  // namespace

BG_REGISTER_RECORD(UpgradeComponent, t.Field("UpgradeId", &UpgradeComponent::UpgradeId)
                                         .Field("entityToUpgrade", &UpgradeComponent::entityToUpgrade)
                                         .Field("CostText", &UpgradeComponent::CostText)
                                         .Field("UpgradeValueText", &UpgradeComponent::UpgradeValueText)
                                         .Field("MaxLevel", &UpgradeComponent::MaxLevel)
                                         .Field("CurrentLevel", &UpgradeComponent::CurrentLevel)
                                         .Field("CurrentCost", &UpgradeComponent::CurrentCost)
                                         .Field("ValueForLevel", &UpgradeComponent::ValueForLevel)
                                         .Field("MultipleCost", &UpgradeComponent::MultipleCost));
BG_REGISTER(UpgradeComponentProvider, t.Inline(static_cast<UpgradeComponent UpgradeComponentProvider::*>(
                                                   &UpgradeComponentProvider::value))
                                          .Validate(&CheckSpeedTables));

}  // namespace Client
