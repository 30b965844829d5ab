// The wave cycle and spawning on a hand-built world: labels, advancing and reporting, the pause, the
// boss, the progress bar, spawn counts, sides and positions.
#include <limits>
#include <map>

#include <gtest/gtest.h>

#include "engine/audio/Vibration.h"
#include "game/enemies/EnemyFixture.h"
#include "game/enemies/EnemySpawnSystem.h"
#include "game/enemies/SelectLocationComponent.h"
#include "game/enemies/WaveSystem.h"
#include "game/frame/Events.h"
#include "game/frame/Sounds.h"
#include "game/frame/TimerSystem.h"
#include "support/WatchedStore.h"

using namespace Client;

namespace {

class WaveRulesTest : public testsupport::EnemyFixture {
 protected:
  /// Kills `n` enemies the way EnemyHealthSystem does, as far as the wave can tell.
  void Kill(int n) {
    Wave().NotKillEnemy -= n;
    for (int i = 0; i < n && !Spawner().EnemyList.empty(); ++i) {
      engine::SceneNode* node = Spawner().EnemyList.front().Get();
      Spawner().EnemyList.erase(Spawner().EnemyList.begin());
      if (node != nullptr) scene.Destroy(&node->Object());
    }
    scene.EndOfFrame(0.0f);
  }
  int Spawned(const char* name) {
    int n = 0;
    for (engine::SceneObject* o : scene.AllObjects())
      n += o->Name() == name && !o->IsDestroyed() ? 1 : 0;
    return n;
  }
};

TEST_F(WaveRulesTest, TheLabelNamesTheStoredWaveAndABelowOneWaveReadsAsOne) {
  struct Case {
    int stored;
    const char* label;
  };
  const Case cases[] = {{1, "Wave 1"}, {9, "BOSS"},   {10, "Wave 10"}, {12, "Wave 12"},
                        {19, "BOSS"},  {0, "Wave 1"}, {-7, "Wave 1"}};
  MakeWorld(Table({{1, 2, 0, 0}}));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    engine::Store().SetInt("CurrentWave", c.stored);
    MakePass<WaveSystem>();
    EXPECT_EQ(waveLabel->text, c.label);
    EXPECT_GE(Wave().GetCurrentWave(engine::Store()), 1);
  }
}

TEST_F(WaveRulesTest, ClearingBossWaveNineStoresTenAndTheBossHoldsTheNextWave) {
  MakeWorld(Table({{1, 2, 0, 0}, {10, 3, 0, 0}}));
  engine::Store().SetInt("CurrentWave", 9);
  engine::Store().SetInt("IsWallTutorialCompliete", 1);
  const ecs::Entity scenery = world.NewEntity();
  world.Add<SelectLocationComponent>(scenery, SelectLocationComponent{});
  MakePass<EnemySpawnSystem, WaveSystem, TimerSystem>();
  Wave().GameIsNotStart = false;
  EXPECT_EQ(waveLabel->text, "BOSS");
  for (int i = 0; i < 5; ++i)
    ASSERT_TRUE(Step());
  EXPECT_EQ(Spawned("Prefab"), 2);
  EXPECT_EQ(progress->FillAmount(), 0.0f);

  Kill(2);
  ASSERT_TRUE(Step());
  // Stored and reported at once; the label still reads BOSS; the boss comes in the pause's first pass.
  EXPECT_EQ(engine::Store().GetInt("CurrentWave", 0), 10);
  ASSERT_EQ(finishes.size(), 1u);
  EXPECT_EQ(finishes[0], std::make_tuple(10, true, 1.0f));
  EXPECT_EQ(waveLabel->text, "BOSS");
  EXPECT_EQ(Spawned("BossPrefab"), 0);
  ASSERT_TRUE(Step());
  EXPECT_EQ(Spawned("BossPrefab"), 1);
  EXPECT_EQ(Spawned("Prefab"), 0);  // no enemy of the next wave slipped in with it
  EXPECT_EQ(LogCount("Спавн босса"), 1);
  EXPECT_EQ(progress->FillAmount(), 1.0f);

  // The pause runs out while the boss lives: no next wave, no button.
  for (int i = 0; i < 150; ++i)
    ASSERT_TRUE(Step());
  EXPECT_LE(Pause().CurrentValue, 0.0f);
  EXPECT_TRUE(Wave().WaveCompliete);
  EXPECT_EQ(shows, 0);
  EXPECT_EQ(Spawned("BossPrefab"), 1);
  EXPECT_EQ(Spawned("Prefab"), 0);

  // The boss dies: NotKillEnemy goes to -1, the bar stays full, and the next pass starts wave 10.
  Kill(1);
  EXPECT_EQ(Wave().NotKillEnemy, -1);
  ASSERT_TRUE(Step());
  EXPECT_EQ(waveLabel->text, "Wave 10");
  EXPECT_FALSE(Wave().WaveCompliete);
  EXPECT_EQ(Wave().NotKillEnemy, 3);
  EXPECT_TRUE(world.Has<ChangeLocationEvent>(scenery));
  EXPECT_TRUE(Pause().IsStop);
  EXPECT_EQ(Pause().CurrentValue, Pause().CooldownTime);
  EXPECT_EQ(hides, 1);
  EXPECT_EQ(progress->FillAmount(), 0.0f);
}

TEST_F(WaveRulesTest, ThreeClearedWavesAdvanceByThreeAndThePauseShowsTheButton) {
  MakeWorld(Table({{1, 2, 0, 0}}));
  engine::Store().SetInt("IsWallTutorialCompliete", 1);
  MakePass<EnemySpawnSystem, WaveSystem, TimerSystem>();
  Wave().GameIsNotStart = false;
  for (int wave = 1; wave <= 3; ++wave) {
    SCOPED_TRACE(wave);
    for (int i = 0; i < 3; ++i)
      ASSERT_TRUE(Step());
    EXPECT_EQ(Spawned("Prefab"), 2);
    Kill(1);
    ASSERT_TRUE(Step());
    EXPECT_FLOAT_EQ(progress->FillAmount(), 0.5f);
    Kill(1);
    const int shown = shows;
    ASSERT_TRUE(Step());
    EXPECT_GT(shows, shown);      // an ordinary pause: the button shows at once
    Pause().CurrentValue = 0.0f;  // the skip button
    ASSERT_TRUE(Step());
    EXPECT_EQ(waveLabel->text, "Wave " + std::to_string(wave + 1));
  }
  EXPECT_EQ(engine::Store().GetInt("CurrentWave", 0), 4);
  EXPECT_EQ(engine::Store().GetInt("MaxLevelCompliete", 0), 3);
  EXPECT_EQ(finishes.size(), 3u);
}

// Ordinary waves start with a call; a boss wave with its own and a short pulse.
TEST_F(WaveRulesTest, ABossWaveStartsWithAPulse) {
  MakeWorld(Table({{1, 1, 0, 0}}));
  engine::Store().SetInt("CurrentWave", 8);
  engine::Store().SetInt("IsWallTutorialCompliete", 1);
  MakePass<EnemySpawnSystem, WaveSystem, TimerSystem>();
  Wave().GameIsNotStart = false;
  std::vector<int> pulses;
  engine::Vibration().SetPulseListener([&](int ms) { pulses.push_back(ms); });
  for (int i = 0; i < 3; ++i)
    ASSERT_TRUE(Step());
  Kill(1);
  ASSERT_TRUE(Step());
  Pause().CurrentValue = 0.0f;
  ASSERT_TRUE(Step());
  ASSERT_EQ(waveLabel->text, "BOSS");
  EXPECT_EQ(pulses, std::vector<int>{Client::Sfx::kBossWavePulseMs});
}

TEST_F(WaveRulesTest, AWavesEndSavesTheWaveAndTheCountInOneUpdate) {
  auto watched = std::make_unique<testsupport::WatchedStore>();
  const testsupport::WatchedStore& store = *watched;
  engine::SetStore(std::move(watched));
  MakeWorld(Table({{1, 1, 0, 0}}));
  engine::Store().SetInt("IsWallTutorialCompliete", 1);
  MakePass<EnemySpawnSystem, WaveSystem, TimerSystem>();
  Wave().GameIsNotStart = false;
  for (int i = 0; i < 3; ++i)
    ASSERT_TRUE(Step());
  Kill(1);
  ASSERT_TRUE(Step());
  EXPECT_EQ(engine::Store().GetInt("CurrentWave", 0), 2);
  const testsupport::WatchedStore::Group waveEnd = {"CurrentWave", "MaxLevelCompliete"};
  EXPECT_EQ(store.GroupsWithAny(waveEnd), std::vector{waveEnd});
}

TEST_F(WaveRulesTest, WaveNumbersSaturateAtTheTop) {
  const int top = std::numeric_limits<int>::max();
  MakeWorld(Table({{1, 1, 0, 0}}));
  engine::Store().SetInt("CurrentWave", top);
  engine::Store().SetInt("MaxLevelCompliete", top);
  MakePass<WaveSystem>();
  Wave().NotKillEnemy = 0;
  ASSERT_TRUE(Step());
  EXPECT_EQ(engine::Store().GetInt("CurrentWave", 0), top);
  EXPECT_EQ(engine::Store().GetInt("MaxLevelCompliete", 0), top);
  ASSERT_EQ(finishes.size(), 1u);
  EXPECT_EQ(std::get<0>(finishes[0]), top);
}

TEST_F(WaveRulesTest, TheBarStaysInRangeAndAWaveOfNoEnemiesReadsCleared) {
  auto table = Table({{1, 4, 0, 0}});
  MakeWorld(table);
  MakePass<WaveSystem>();
  struct Case {
    int notKilled;
    float fill;
  };
  for (const Case& c : {Case{4, 0.0f}, Case{3, 0.25f}, Case{0, 1.0f}, Case{-1, 1.0f}, Case{9, 0.0f}}) {
    SCOPED_TRACE(c.notKilled);
    Wave().NotKillEnemy = c.notKilled;
    Pause().IsStop = false;  // keep the cycle from moving on
    Pause().CurrentValue = 100.0f;
    ASSERT_TRUE(Step());
    EXPECT_FLOAT_EQ(progress->FillAmount(), c.fill);
    EXPECT_FLOAT_EQ(Wave().GetKilledShare(engine::Store()), c.fill);
  }
  // A setting of nothing (built in code; the loader refuses one): cleared, 1.
  table->Settings[0].EnemyTypes.clear();
  Wave().NotKillEnemy = 0;
  ASSERT_TRUE(Step());
  EXPECT_EQ(progress->FillAmount(), 1.0f);
  EXPECT_EQ(Wave().GetKilledShare(engine::Store()), 1.0f);
}

TEST_F(WaveRulesTest, ADeadCharacterStopsTheWaveFromAdvancing) {
  MakeWorld(Table({{1, 1, 0, 0}}));
  MakePass<WaveSystem, TimerSystem>();
  Player().IsDead = true;
  Wave().NotKillEnemy = 0;
  for (int i = 0; i < 5; ++i)
    ASSERT_TRUE(Step());
  EXPECT_EQ(engine::Store().GetInt("CurrentWave", 1), 1);
  EXPECT_TRUE(finishes.empty());
  EXPECT_TRUE(Pause().IsStop);
}

TEST_F(WaveRulesTest, AWaveSpawnsEveryEnemyOfItsSettingOnceAndOnlyOnceStarted) {
  auto table = Table({{1, 10, 0, 2}});
  table->Settings[0].SpawnInterval = 0.25f;
  MakeWorld(table);
  engine::SceneObject& big = templates.CreateObject("BigPrefab");
  Spawner().Enemys[2] = &big;
  MakePass<EnemySpawnSystem, TimerSystem>();
  // A fresh player (wave 1, tutorial not done) waits for the repair, whatever the start flag says.
  EXPECT_TRUE(Wave().IsFixWallTutorial);
  EXPECT_TRUE(Wave().GameIsNotStart);
  Wave().GameIsNotStart = false;
  for (int i = 0; i < 20; ++i)
    ASSERT_TRUE(Step());
  EXPECT_EQ(Spawned("Prefab") + Spawned("BigPrefab"), 0);
  Wave().IsFixWallTutorial = false;
  for (int i = 0; i < 200; ++i)
    ASSERT_TRUE(Step());
  EXPECT_EQ(Spawned("Prefab"), 10);
  EXPECT_EQ(Spawned("BigPrefab"), 2);
  EXPECT_EQ(Wave().SpawnEnemy, 12);
  EXPECT_EQ(Spawner().EnemyList.size(), 12u);
  EXPECT_EQ(Turret(0).AllTargets.size(), 12u);  // all from the top side, listed by its turret
  // The asset is untouched; the working copy refills once its kinds are used up.
  EXPECT_EQ(table->Settings[0].EnemyTypes[0].Count, 10);
  ASSERT_EQ(table->Settings[0].EnemyTypes.size(), 2u);
}

TEST_F(WaveRulesTest, SidesAreDrawnByTheirShareAndPointsSpreadAlongTheirFreeAxis) {
  auto table = Table({{1, 300, 0, 0}});
  table->Settings[0].SpawnSides = {SpawnSides::Top, SpawnSides::Top, SpawnSides::Right, SpawnSides::Left};
  MakeWorld(table);
  engine::Store().SetInt("CurrentWave", 2);
  MakePass<EnemySpawnSystem, TimerSystem>();
  Wave().GameIsNotStart = false;
  for (int i = 0; i < 300; ++i)
    ASSERT_TRUE(Step());
  ASSERT_EQ(Spawner().EnemyList.size(), 300u);
  std::map<int, int> perSide;
  for (int side = 0; side < 4; ++side)
    perSide[side] = static_cast<int>(Turret(side).AllTargets.size());
  EXPECT_NEAR(perSide[0] / 300.0, 0.5, 0.08);
  EXPECT_NEAR(perSide[1] / 300.0, 0.25, 0.07);
  EXPECT_EQ(perSide[2], 0);
  EXPECT_NEAR(perSide[3] / 300.0, 0.25, 0.07);
  auto check = [&](int side, auto&& test) {
    for (const auto& r : Turret(side).AllTargets) {
      ASSERT_NE(r.Get(), nullptr);
      EXPECT_EQ(r->Parent(), points[static_cast<size_t>(side)]);
      EXPECT_EQ(r->Rotation(), points[static_cast<size_t>(side)]->Rotation());
      test(r->Position());
    }
  };
  // Top at (0, 0, 20): x random, z 20. Right at (15, 0, 0): x 15, z random. Left at the origin: both.
  check(0, [](engine::Vec3 p) {
    EXPECT_EQ(p.z, 20.0f);
    EXPECT_GE(p.x, -3.0f);
    EXPECT_LE(p.x, 4.0f);
  });
  check(1, [](engine::Vec3 p) {
    EXPECT_EQ(p.x, 15.0f);
    EXPECT_GE(p.z, -3.0f);
    EXPECT_LE(p.z, 4.0f);
  });
  check(3, [](engine::Vec3 p) {
    EXPECT_GE(p.x, -3.0f);
    EXPECT_LE(p.z, 4.0f);
    EXPECT_NE(p.x, 0.0f);
  });
}

}  // namespace
