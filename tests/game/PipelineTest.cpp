// The order of the pass is behaviour (a step's place decides what it sees), so it is pinned here in
// one table: a step that moves, appears or goes changes this test on purpose.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ecs/Ecs.h"
#include "engine/audio/AudioService.h"
#include "engine/audio/Vibration.h"
#include "engine/core/Time.h"
#include "engine/scene/Scene.h"
#include "engine/store/ProgressStore.h"
#include "game/Pipeline.h"
#include "game/frame/SceneData.h"
#include "game/frame/config/StaticData.h"
#include "support/GameTest.h"

namespace {

// Builds the full pass over default-made inputs and an empty world, then reads back its list of
// steps without initialising or running it. The hand-written table and the built pass are both
// flattened to "phase: step" strings and compared as whole lists. A step under the wrong phase
// therefore fails just as a missing, extra or moved one does.
class PipelineTest : public testsupport::GameTest {};

TEST_F(PipelineTest, ThePassRunsInItsDeclaredOrder) {
  // The names must match the registered step names letter for letter, including the template form
  // of the one-frame removals.
  const std::vector<std::vector<std::string>> expected = {
      // phase, then its steps in order
      {"conversion", "SceneConversionSystem"},
      {"one-frame removals", "OneFrame<UpgradeEntityEvent>", "OneFrame<RegenerateWallEvent>",
       "OneFrame<ChangeLocationEvent>"},
      {"upgrades", "UpgradeZoneStartDebugSystem", "UpgradeZoneSystem", "UpgradePlayerBackpackSystem",
       "UpgradeMiningSpeedSystem", "UpgradeWeaponAttackSystem", "UpgradeWeaponAttackSpeedSystem",
       "UpgradeWallHealthSystem", "UpgradeMoneyForBrickSystem", "UpgradeBrickSpawnSystem"},
      {"character", "PlayerMoveSystem", "PlayerRegenerationSystem", "PlayerAnimationSystem",
       "PlayerBackpackSystem"},
      {"enemies", "EnemySpawnSystem", "EnemyMoveSystem", "EnemyHealthSystem", "EnemyAttackSystem",
       "EnemyInTheWallSystem"},
      {"bricks and wall", "BrickSpawnSystem", "GenerateWallSystem", "WallHealthSystem", "RefreshBrickSystem"},
      {"turrets", "WeaponSelectTargetSystem", "WeaponRotationSystem", "WeaponAttackSystem",
       "BulletMoveSystem"},
      {"economy", "SellPointSystem", "WaveSystem", "SelectLocationSystem", "PointerSystem",
       "InitMoneyCountSystem", "MoneyCounterSystem"},
      {"timers", "TimerSystem"},
      {"presentation", "CameraMoveSystem", "LookAtCameraSystem"},
  };
  // Default-made inputs are enough because only the step list is read. They are declared before
  // the pass, so they outlive it.
  engine::Scene scene;
  Client::StaticData configuration;
  Client::SceneData sceneData;
  Client::RuntimeData runtime;
  ecs::World world;
  ecs::Systems pass(world);
  Client::BuildPass(pass, Client::PassInputs{scene, configuration, sceneData, runtime, engine::GetTime(),
                                             engine::Store(), engine::Audio(), engine::Vibration()});
  std::vector<std::string> want, got;
  // Index 0 is the phase name, so steps start at 1: {"timers", "TimerSystem"} gives "timers:
  // TimerSystem". A row with a phase name alone would add nothing.
  for (const auto& phase : expected)
    for (size_t i = 1; i < phase.size(); ++i)
      want.push_back(phase[0] + ": " + phase[i]);
  for (const ecs::Systems::StepInfo& step : pass.Steps())
    got.push_back(step.phase + ": " + step.name);
  EXPECT_EQ(got, want);
}

}  // namespace
