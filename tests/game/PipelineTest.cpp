// The order of the pass is behaviour (a step's place decides what it sees), so it is pinned here in
// one table: a step that moves, appears or goes changes this test on purpose. A second table holds
// the reasons: each "this before that, because" that Pipeline.cpp states, so a move that breaks a
// reason names the reason, not just the line.
#include <algorithm>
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

// Both tests work on the list of registered steps, not on a running game: Steps() assembles the
// pass, the first test compares that list whole against a table, and the second looks up pairs of
// names in it. A system added, renamed or moved must therefore be matched in both tables where it
// is named.
class PipelineTest : public testsupport::GameTest {
 protected:
  // The pass's steps in order, built as the game builds it.
  static std::vector<ecs::Systems::StepInfo> Steps() {
    // Empty scene and default-constructed data are enough here, since the tests read only phases
    // and names. The locals go in reverse order on return, so the pass is destroyed before the
    // world it was constructed on and before the data handed to BuildPass.
    engine::Scene scene;
    Client::StaticData configuration;
    Client::SceneData sceneData;
    Client::RuntimeData runtime;
    ecs::World world;
    ecs::Systems pass(world);
    // BuildPass registers the steps on the pass it is given. This helper calls neither Init nor
    // Run on that pass afterwards.
    Client::BuildPass(pass, Client::PassInputs{scene, configuration, sceneData, runtime, engine::GetTime(),
                                               engine::Store(), engine::Audio(), engine::Vibration()});
    // The list is returned by value, so callers can keep it after the pass and the world are gone.
    return pass.Steps();
  }
};

TEST_F(PipelineTest, ThePassRunsInItsDeclaredOrder) {
  // The first string of a row is the phase label, not a step; the rows differ in length, so each
  // is a vector of its own.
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
  std::vector<std::string> want, got;
  // Counting from 1 skips the label, which is then put before each step of its row: the timers row
  // gives the single line "timers: TimerSystem". With the phase in the text, a step that keeps its
  // position but changes phase still fails.
  for (const auto& phase : expected)
    for (size_t i = 1; i < phase.size(); ++i)
      want.push_back(phase[0] + ": " + phase[i]);
  for (const ecs::Systems::StepInfo& step : Steps())
    got.push_back(step.phase + ": " + step.name);
  // Vector equality covers order, length and duplicates, so an extra step at the end fails as
  // surely as a swapped pair.
  EXPECT_EQ(got, want);
}

TEST_F(PipelineTest, EveryStatedReasonHolds) {
  // One required order between two steps, which need not be neighbours. The reason text only feeds
  // the failure message.
  struct Constraint {
    const char* first;
    const char* then;
    const char* because;
  };
  // These pairs fix a partial order, looser than the full table above. Swapping GenerateWallSystem
  // and WallHealthSystem, for instance, breaks no pair here, as both still precede
  // RefreshBrickSystem, but it does fail the first test.
  const Constraint constraints[] = {
      {"SceneConversionSystem", "UpgradeZoneStartDebugSystem",
       "clones become entities before any rule looks"},
      {"UpgradeZoneStartDebugSystem", "UpgradeZoneSystem",
       "saved levels and prices are applied before buying"},
      {"UpgradeZoneSystem", "UpgradePlayerBackpackSystem",
       "a stat system sees this pass's UpgradeEntityEvent"},
      {"UpgradeZoneSystem", "UpgradeBrickSpawnSystem", "a stat system sees this pass's UpgradeEntityEvent"},
      {"UpgradeMiningSpeedSystem", "PlayerAnimationSystem", "the animator reads the mining speed in force"},
      {"UpgradeWeaponAttackSystem", "WeaponAttackSystem", "a damage bought this pass is in the next shot"},
      {"UpgradeWeaponAttackSpeedSystem", "WeaponAttackSystem",
       "a speed bought this pass is in the next shot"},
      {"UpgradeWallHealthSystem", "GenerateWallSystem", "the added course stands before the health is shown"},
      {"UpgradeMoneyForBrickSystem", "SellPointSystem", "a batch is paid at the price bought this pass"},
      {"UpgradeBrickSpawnSystem", "BrickSpawnSystem", "the field regrows on the grid bought this pass"},
      {"PlayerMoveSystem", "PlayerAnimationSystem", "velocity and facing are set before anything reads them"},
      {"PlayerBackpackSystem", "SellPointSystem",
       "the views' brick markers are settled before a sale counts"},
      {"EnemySpawnSystem", "WeaponSelectTargetSystem", "a spawned enemy is listed for the turrets"},
      {"EnemyMoveSystem", "EnemyHealthSystem", "a new enemy's health is scaled before a hit reads it"},
      {"EnemyHealthSystem", "EnemyAttackSystem", "an enemy killed this pass strikes no more"},
      {"EnemyAttackSystem", "WallHealthSystem", "the wall takes this pass's blows before it is shown"},
      {"EnemyInTheWallSystem", "WeaponSelectTargetSystem", "the turrets hear of an entry before they choose"},
      {"WallHealthSystem", "RefreshBrickSystem", "the bricks follow the capped health; the event dies there"},
      {"GenerateWallSystem", "RefreshBrickSystem",
       "bricks follow the health over the courses laid this pass"},
      {"EnemyHealthSystem", "WeaponSelectTargetSystem", "a turret whose enemy died picks another this pass"},
      {"WeaponSelectTargetSystem", "WeaponRotationSystem", "the turret aims at the target chosen this pass"},
      {"WeaponRotationSystem", "WeaponAttackSystem", "the muzzle faces the target when it fires"},
      {"WeaponAttackSystem", "BulletMoveSystem", "a bullet fired this pass makes its first step in it"},
      {"EnemyHealthSystem", "WaveSystem", "the wave ends on this pass's kills"},
      {"WaveSystem", "SelectLocationSystem", "the new wave starts in its new look"},
      {"WallHealthSystem", "PointerSystem", "the wall pointers show this pass's health"},
      {"UpgradeZoneSystem", "MoneyCounterSystem", "money spent shows in the same frame"},
      {"EnemyHealthSystem", "MoneyCounterSystem", "a kill's pay shows in the same frame"},
      {"SellPointSystem", "MoneyCounterSystem", "a sale's pay shows in the same frame"},
      {"BrickSpawnSystem", "TimerSystem", "a cooldown owner runs before the timers count down"},
      {"WeaponAttackSystem", "TimerSystem", "the restarted cooldown counts down from this pass on"},
      {"PlayerRegenerationSystem", "TimerSystem", "a cooldown owner runs before the timers count down"},
      {"TimerSystem", "CameraMoveSystem", "the camera follows where this frame's rules left the character"},
  };
  std::vector<std::string> names;
  for (const ecs::Systems::StepInfo& step : Steps())
    names.push_back(step.name);
  // Gives the index of the first step with this name, or names.size() when there is none. Were a
  // name registered twice, only its earliest place would count.
  const auto at = [&](const char* name) {
    return std::find(names.begin(), names.end(), name) - names.begin();
  };
  for (const Constraint& c : constraints) {
    // The trace lasts for one turn of the loop, so a failure below prints just the pair and reason
    // it belongs to.
    SCOPED_TRACE(std::string(c.first) + " before " + c.then + ": " + c.because);
    // Both names must exist before their places are compared. A missing second step would get the
    // index names.size(), greater than any real one, and the order check would pass for a step
    // that is not there. The cast keeps the comparison between signed values.
    ASSERT_LT(at(c.first), static_cast<std::ptrdiff_t>(names.size()));
    ASSERT_LT(at(c.then), static_cast<std::ptrdiff_t>(names.size()));
    // SceneConversionSystem at 0 and UpgradeZoneStartDebugSystem at 4 satisfy their pair. A broken
    // order does not stop the loop, so one run can report several broken reasons, whereas an
    // unknown name ends the test at once.
    EXPECT_LT(at(c.first), at(c.then));
  }
}

}  // namespace
