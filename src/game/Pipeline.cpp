// The pass. Order is behaviour: a step's place decides what it sees. Each line says why it stands
// where it does; a rule that is not built yet keeps its line, commented out, so its place is fixed
// before its code lands. Cross-references name systems: "consumed by MoneyCounterSystem" means later
// in this same pass.
#include "game/Pipeline.h"

#include "engine/core/Time.h"
#include "engine/store/ProgressStore.h"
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
#include "game/wall/GenerateWallSystem.h"
#include "game/wall/PointerSystem.h"
#include "game/wall/RefreshBrickSystem.h"
#include "game/wall/WallHealthSystem.h"

namespace Client {

void BuildPass(ecs::Systems& group, const PassInputs& in) {
  // Conversion first: objects cloned since the last pass become entities before any rule looks.
  group.Phase("conversion").Add<SceneConversionSystem>(in.scene);
  // Shared objects, found by the declared type of a system's field.
  group.Inject(&in.configuration).Inject(&in.sceneData).Inject(&in.runtimeData);
  group.Inject(&in.time).Inject(&in.store);
  // One-frame events: one attached by a system is seen by every system after it in the same pass;
  // one attached between passes (a view, a provider) is gone before any rule sees it.
  group.Phase("one-frame removals");
  group.OneFrame<UpgradeEntityEvent>();   // from UpgradeZoneSystem to the stat upgrade systems
  group.OneFrame<RegenerateWallEvent>();  // from the wall and field upgrades to GenerateWallSystem
                                          // and BrickSpawnSystem
  group.OneFrame<ChangeLocationEvent>();  // from WaveSystem to SelectLocationSystem

  // Upgrades first: at init, saved levels are applied before fields, the wall, waves, scenery and
  // the money label are built from them; each frame, a level bought is in force for every rule after.
  group.Phase("upgrades");
  // UpgradeZoneStartDebugSystem      — init: reads saved upgrade levels
  // UpgradeZoneSystem                — buys levels; its money events go to MoneyCounterSystem
  // UpgradePlayerBackpackSystem      — sees UpgradeZoneSystem's UpgradeEntityEvent this pass
  // UpgradeMiningSpeedSystem
  // UpgradeWeaponAttackSystem
  // UpgradeWeaponAttackSpeedSystem
  // UpgradeWallHealthSystem          — RegenerateWallEvent for GenerateWallSystem
  // UpgradeMoneyForBrickSystem
  // UpgradeBrickSpawnSystem          — RegenerateWallEvent for BrickSpawnSystem

  group.Phase("character");
  group.Add<PlayerMoveSystem>();          // velocity and facing from the stick, before any rule reads them
  group.Add<PlayerRegenerationSystem>();  // heals on its cooldown, which TimerSystem counts down
  group.Add<PlayerAnimationSystem>();     // animator from the stick and the backpack's full flag
  // PlayerBackpackSystem             — counts the bricks views added or took since the last pass

  group.Phase("enemies");
  group.Add<EnemySpawnSystem>();      // clones are entities from the next pass; lists them for turrets
  group.Add<EnemyMoveSystem>();       // scales a new enemy's health before any hit or blow reads it
  group.Add<EnemyHealthSystem>();     // before EnemyAttackSystem: an enemy killed this pass strikes no
                                      // more; pays kills, its money events go to MoneyCounterSystem
  group.Add<EnemyAttackSystem>();     // WallChangeHealthEvent for WallHealthSystem and RefreshBrickSystem
  group.Add<EnemyInTheWallSystem>();  // relays EnemyEnterEvent to every turret before their choice

  group.Phase("bricks and wall");
  // BrickSpawnSystem                 — after UpgradeBrickSpawnSystem's RegenerateWallEvent
  group.Add<GenerateWallSystem>();  // after UpgradeWallHealthSystem's RegenerateWallEvent: the added
                                    // course stands before the health is shown over it
  group.Add<WallHealthSystem>();    // caps and shows the health; reads WallChangeHealthEvent (from
                                    // EnemyAttackSystem, UpgradeWallHealthSystem, the repair zone)
                                    // before RefreshBrickSystem deletes it
  group.Add<RefreshBrickSystem>();  // after the cap: bricks follow the health as shown, over the
                                    // courses GenerateWallSystem laid this pass; deletes the event

  group.Phase("turrets");
  // WeaponSelectTargetSystem         — after EnemyInTheWallSystem's relay
  // WeaponRotationSystem             — aims at the target chosen this pass
  // WeaponAttackSystem
  // BulletMoveSystem

  group.Phase("economy");
  // SellPointSystem                  — its money events go to MoneyCounterSystem
  group.Add<WaveSystem>();            // after EnemyHealthSystem's kills of this pass; ChangeLocationEvent for
                                      // SelectLocationSystem
  group.Add<SelectLocationSystem>();  // sees WaveSystem's ChangeLocationEvent (and the wave it stored)
                                      // in the same pass: the new wave starts in its new look
  group.Add<PointerSystem>();         // after the wall's health of this pass, and the turrets' targets
  // InitMoneyCountSystem             — init: after the money upgrades
  // MoneyCounterSystem               — after every writer of money: UpgradeZoneSystem,
  //                                    EnemyHealthSystem, SellPointSystem

  group.Phase("timers");
  group.Add<TimerSystem>();  // after every owner of a cooldown: one that runs out is acted on next pass

  // Last: every node is where this frame's rules left it.
  group.Phase("presentation");
  group.Add<CameraMoveSystem>();
  group.Add<LookAtCameraSystem>(engine::Vec3(60.0f, 0.0f, 0.0f));
}

}  // namespace Client
