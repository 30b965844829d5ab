// The pass. Order is behaviour: a step's place decides what it sees. Each line says why it stands
// where it does; a rule that is not built yet keeps its line, commented out, so its place is fixed
// before its code lands. Cross-references name systems: "consumed by MoneyCounterSystem" means later
// in this same pass.
#include "game/Pipeline.h"

#include "engine/audio/AudioService.h"
#include "engine/audio/Vibration.h"
#include "engine/core/Time.h"
#include "engine/store/ProgressStore.h"
#include "game/bricks/BrickSpawnSystem.h"
#include "game/bricks/InitMoneyCountSystem.h"
#include "game/bricks/MoneyCounterSystem.h"
#include "game/bricks/PlayerBackpackSystem.h"
#include "game/bricks/SellPointSystem.h"
#include "game/enemies/EnemyAttackSystem.h"
#include "game/enemies/EnemyHealthSystem.h"
#include "game/enemies/EnemyInTheWallSystem.h"
#include "game/enemies/EnemyMoveSystem.h"
#include "game/enemies/EnemySpawnSystem.h"
#include "game/enemies/SelectLocationSystem.h"
#include "game/enemies/WaveSystem.h"
#include "game/frame/Events.h"
#include "game/frame/SceneConversionSystem.h"
#include "game/frame/SceneData.h"
#include "game/frame/TimerSystem.h"
#include "game/frame/config/StaticData.h"
#include "game/player/CameraMoveSystem.h"
#include "game/player/LookAtCameraSystem.h"
#include "game/player/PlayerAnimationSystem.h"
#include "game/player/PlayerMoveSystem.h"
#include "game/player/PlayerRegenerationSystem.h"
#include "game/turrets/BulletMoveSystem.h"
#include "game/turrets/WeaponAttackSystem.h"
#include "game/turrets/WeaponRotationSystem.h"
#include "game/turrets/WeaponSelectTargetSystem.h"
#include "game/upgrades/UpgradeBrickSpawnSystem.h"
#include "game/upgrades/UpgradeMiningSpeedSystem.h"
#include "game/upgrades/UpgradeMoneyForBrickSystem.h"
#include "game/upgrades/UpgradePlayerBackpackSystem.h"
#include "game/upgrades/UpgradeWallHealthSystem.h"
#include "game/upgrades/UpgradeWeaponAttackSpeedSystem.h"
#include "game/upgrades/UpgradeWeaponAttackSystem.h"
#include "game/upgrades/UpgradeZoneStartDebugSystem.h"
#include "game/upgrades/UpgradeZoneSystem.h"
#include "game/wall/GenerateWallSystem.h"
#include "game/wall/PointerSystem.h"
#include "game/wall/RefreshBrickSystem.h"
#include "game/wall/WallHealthSystem.h"

namespace Client {

namespace {

// Conversion, the shared objects and the one-frame removals: what every rule's pass starts from.
void AddFrameStart(ecs::Systems& group, const PassInputs& in) {
  // Conversion first: objects cloned since the last pass become entities before any rule looks.
  group.Phase("conversion").Add<SceneConversionSystem>(in.scene);
  // Shared objects, found by the declared type of a system's field.
  group.Inject(&in.configuration).Inject(&in.sceneData).Inject(&in.runtimeData);
  group.Inject(&in.time).Inject(&in.store).Inject(&in.audio).Inject(&in.vibration);
  // One-frame events: one attached by a system is seen by every system after it in the same pass;
  // one attached between passes (a view, a provider) is gone before any rule sees it.
  group.Phase("one-frame removals");
  group.OneFrame<UpgradeEntityEvent>();   // from UpgradeZoneSystem to the stat upgrade systems
  group.OneFrame<RegenerateWallEvent>();  // from the wall and field upgrades to GenerateWallSystem
                                          // and BrickSpawnSystem
  group.OneFrame<ChangeLocationEvent>();  // from WaveSystem to SelectLocationSystem
}

void AddUpgradesAndCharacter(ecs::Systems& group) {
  // Upgrades first: at init, saved levels are applied before fields, the wall, waves, scenery and
  // the money label are built from them; each frame, a level bought is in force for every rule after.
  group.Phase("upgrades");
  group.Add<UpgradeZoneStartDebugSystem>();     // init: saved levels and prices, before every other init
  group.Add<UpgradeZoneSystem>();               // buys levels; its money events go to MoneyCounterSystem
  group.Add<UpgradePlayerBackpackSystem>();     // sees UpgradeZoneSystem's UpgradeEntityEvent this pass
  group.Add<UpgradeMiningSpeedSystem>();        // likewise; before PlayerAnimationSystem reads the speed
  group.Add<UpgradeWeaponAttackSystem>();       // the window's damage purchases, before turrets fire
  group.Add<UpgradeWeaponAttackSpeedSystem>();  // the window's speed purchases, before WeaponAttackSystem
  group.Add<UpgradeWallHealthSystem>();         // RegenerateWallEvent for GenerateWallSystem
  group.Add<UpgradeMoneyForBrickSystem>();      // before SellPointSystem pays a batch
  group.Add<UpgradeBrickSpawnSystem>();         // RegenerateWallEvent for BrickSpawnSystem

  group.Phase("character");
  group.Add<PlayerMoveSystem>();          // velocity and facing from the stick, before any rule reads them
  group.Add<PlayerRegenerationSystem>();  // heals on its cooldown, which TimerSystem counts down
  group.Add<PlayerAnimationSystem>();     // animator from the stick and the backpack's full flag
  group.Add<PlayerBackpackSystem>();      // the views' brick markers end here: the rules above see them
}

void AddEnemiesWallAndTurrets(ecs::Systems& group) {
  group.Phase("enemies");
  group.Add<EnemySpawnSystem>();      // clones are entities from the next pass; lists them for turrets
  group.Add<EnemyMoveSystem>();       // scales a new enemy's health before any hit or blow reads it
  group.Add<EnemyHealthSystem>();     // before EnemyAttackSystem: an enemy killed this pass strikes no
                                      // more; pays kills, its money events go to MoneyCounterSystem
  group.Add<EnemyAttackSystem>();     // WallChangeHealthEvent for WallHealthSystem and RefreshBrickSystem
  group.Add<EnemyInTheWallSystem>();  // relays EnemyEnterEvent to every turret before their choice

  group.Phase("bricks and wall");
  group.Add<BrickSpawnSystem>();    // after UpgradeBrickSpawnSystem's RegenerateWallEvent, before TimerSystem
  group.Add<GenerateWallSystem>();  // after UpgradeWallHealthSystem's RegenerateWallEvent: the added
                                    // course stands before the health is shown over it
  group.Add<WallHealthSystem>();    // caps and shows the health; reads WallChangeHealthEvent (from
                                    // EnemyAttackSystem, UpgradeWallHealthSystem, the repair zone)
                                    // before RefreshBrickSystem deletes it
  group.Add<RefreshBrickSystem>();  // after the cap: bricks follow the health as shown, over the
                                    // courses GenerateWallSystem laid this pass; deletes the event

  group.Phase("turrets");
  group.Add<WeaponSelectTargetSystem>();  // after EnemyHealthSystem's kills and EnemyInTheWallSystem's
                                          // relay: a turret whose enemy died picks another this pass
  group.Add<WeaponRotationSystem>();      // aims at the target chosen this pass
  group.Add<WeaponAttackSystem>();        // the muzzle already faces the target; before TimerSystem, which
                                          // counts the restarted cooldown down from this pass on
  group.Add<BulletMoveSystem>();          // a bullet fired this pass makes its first step in it
}

void AddEconomyAndPresentation(ecs::Systems& group) {
  group.Phase("economy");
  group.Add<SellPointSystem>();       // counts the bricks handed over since the last pass; its money events
                                      // go to MoneyCounterSystem
  group.Add<WaveSystem>();            // after EnemyHealthSystem's kills of this pass; ChangeLocationEvent for
                                      // SelectLocationSystem
  group.Add<SelectLocationSystem>();  // sees WaveSystem's ChangeLocationEvent (and the wave it stored)
                                      // in the same pass: the new wave starts in its new look
  group.Add<PointerSystem>();         // after the wall's health of this pass, and the turrets' targets
  group.Add<InitMoneyCountSystem>();  // init: the saved balance on the label, once the scene is converted
  group.Add<MoneyCounterSystem>();    // after every writer of money (UpgradeZoneSystem, EnemyHealthSystem,
                                      // SellPointSystem): their changes show in the same frame

  group.Phase("timers");
  group.Add<TimerSystem>();  // after every owner of a cooldown: one that runs out is acted on next pass

  // Last: every node is where this frame's rules left it.
  group.Phase("presentation");
  group.Add<CameraMoveSystem>();
  group.Add<LookAtCameraSystem>(engine::Vec3(60.0f, 0.0f, 0.0f));
}

}  // namespace

void BuildPass(ecs::Systems& group, const PassInputs& in) {
  AddFrameStart(group, in);
  AddUpgradesAndCharacter(group);
  AddEnemiesWallAndTurrets(group);
  AddEconomyAndPresentation(group);
}

}  // namespace Client
