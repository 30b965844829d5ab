// The pipeline. Order is behaviour: a system's position decides what it sees in a pass. Every
// position is listed; a system that is not built yet has its line commented out, never a placeholder.
#include "game/frame/Pipeline.h"

#include "game/frame/TimerSystem.h"
#include "game/player/CameraMoveSystem.h"
#include "game/player/LookAtCameraSystem.h"
#include "game/player/PlayerAnimationSystem.h"
#include "game/player/PlayerMoveSystem.h"
#include "game/player/PlayerRegenerationSystem.h"

namespace Client {

void AddGameSystems(ecs::Systems& group) {
  // Upgrades first: saved levels are applied before fields, the wall, waves, scenery and money build.
  //  1 UpgradeZoneStartDebugSystem     — reads saved upgrade levels (init)
  //  2 UpgradeZoneSystem               — buys levels; money events are consumed at 32 in this pass
  //  3 UpgradePlayerBackpackSystem     — sees UpgradeEntityEvent from 2 in the same pass
  //  4 UpgradeMiningSpeedSystem
  //  5 UpgradeWeaponAttackSystem
  //  6 UpgradeWeaponAttackSpeedSystem
  //  7 UpgradeWallHealthSystem         — raises RegenerateWallEvent for 20
  //  8 UpgradeMoneyForBrickSystem
  //  9 UpgradeBrickSpawnSystem         — raises RegenerateWallEvent for 19
  // The character.
  group.Add<PlayerMoveSystem>();          // 10 before every other rule: velocity and facing from the stick
  group.Add<PlayerRegenerationSystem>();  // 11 heals on its cooldown (counted down at 33)
  group.Add<PlayerAnimationSystem>();     // 12 feeds the animator from the stick and the backpack
  // 13 PlayerBackpackSystem            — consumes Take/RemoveBrickEvent attached by views
  // Enemies.
  // 14 EnemySpawnSystem
  // 15 EnemyMoveSystem
  // 16 EnemyHealthSystem               — pays kills; money events consumed at 32
  // 17 EnemyAttackSystem               — WallChangeHealthEvent for 21 and 22
  // 18 EnemyInTheWallSystem
  // Brick fields and the wall.
  // 19 BrickSpawnSystem
  // 20 GenerateWallSystem
  // 21 WallHealthSystem
  // 22 RefreshBrickSystem              — after 21 has read WallChangeHealthEvent; deletes it
  // Turrets and bullets.
  // 23 WeaponSelectTargetSystem
  // 24 WeaponRotationSystem
  // 25 WeaponAttackSystem
  // 26 BulletMoveSystem
  // 27 SellPointSystem                 — money events consumed at 32
  // 28 WaveSystem                      — ChangeLocationEvent for 29
  // 29 SelectLocationSystem
  // 30 PointerSystem
  // 31 InitMoneyCountSystem (init)
  // 32 MoneyCounterSystem              — after every writer of money (2, 16, 27)
  group.Add<TimerSystem>();  // 33 after every owner of a cooldown: expiry is acted on next pass
  // Last: every node is where this frame's rules left it.
  group.Add<CameraMoveSystem>();                                   // 34
  group.Add<LookAtCameraSystem>(engine::Vec3(60.0f, 0.0f, 0.0f));  // 35
}

}  // namespace Client
