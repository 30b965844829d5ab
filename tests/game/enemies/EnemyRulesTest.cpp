// The enemy rules on a hand-built world: health scaling, blows on the wall and the character, hits
// and deaths, with the values the game's rules are specified by, and the faults they must not have.
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "game/enemies/EnemyAttackSystem.h"
#include "game/enemies/EnemyCollisionView.h"
#include "game/enemies/EnemyFixture.h"
#include "game/enemies/EnemyHealthSystem.h"
#include "game/enemies/EnemyHits.h"
#include "game/enemies/EnemyInTheWallSystem.h"
#include "game/enemies/EnemyMoveSystem.h"
#include "game/frame/Events.h"
#include "game/frame/SceneTags.h"
#include "game/frame/Sounds.h"
#include "game/frame/Tags.h"
#include "game/frame/TimerSystem.h"
#include "game/upgrades/UpgradeComponent.h"

using namespace Client;

namespace {

class EnemyRulesTest : public testsupport::EnemyFixture {};

TEST_F(EnemyRulesTest, HealthIsScaledOnceToTheWaveInForce) {
  struct Case {
    int base;
    float factor;
    int expected;
  };
  const Case cases[] = {
      {10, 1.25f, 12},                 // 12.5: halves go to the even neighbour
      {10, 1.35f, 14},                 // 13.5
      {25, 1.1f, 28},                  // 27.5
      {10, 1.0f, 10},  {10, 0.0f, 0},  // dies at its first hit
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.factor);
    EXPECT_EQ(EnemyMoveSystem::ScaledHealth(c.base, c.factor), c.expected);
  }
  // Through the system: both fields, once, with the setting of the stored wave (the second row).
  auto table = Table({{1, 1, 0, 0}, {5, 1, 0, 0}});
  table->Settings[1].MultipleHealthEnemy = 1.25f;
  MakeWorld(table);
  engine::Store().SetInt("CurrentWave", 5);
  MakePass<EnemyMoveSystem>();
  const ecs::Entity e = MakeEnemy({0, 0, 10}, State::Attack, 10);
  Enemy(e).IsInit = false;
  ASSERT_TRUE(Step());
  ASSERT_TRUE(Step());
  EXPECT_EQ(Enemy(e).MaxHealth, 12);
  EXPECT_EQ(Enemy(e).CurrentHealth, 12);
  EXPECT_TRUE(Enemy(e).IsInit);
}

TEST_F(EnemyRulesTest, RunningWalksAheadAndChasingTurnsToTheCharacter) {
  auto table = Table({{1, 1, 0, 0}});
  table->Settings[0].MultipleMoveSpeedEnemy = 1.5f;
  MakeWorld(table);
  MakePass<EnemyMoveSystem>();
  const ecs::Entity runner = MakeEnemy({0, 0, 10}, State::Run);
  const ecs::Entity chaser = MakeEnemy({5, 0, -5}, State::WalkPlayer);  // the character is at (0, 0, -5)
  const ecs::Entity puncher = MakeEnemy({0, 0, 3}, State::Attack);
  ASSERT_TRUE(Step());
  auto velocity = [&](ecs::Entity e) { return world.Get<EnemyMoveComponent>(e).Rigidbody->Velocity(); };
  EXPECT_NEAR(velocity(runner).z, 3.0f, 1e-5f);  // 2 × 1.5 along its facing (+z)
  EXPECT_NEAR(velocity(chaser).x, -3.0f, 1e-5f);
  EXPECT_NEAR(velocity(chaser).z, 0.0f, 1e-5f);
  EXPECT_EQ(velocity(puncher), engine::Vec3(0.0f));  // standing states keep their velocity
}

TEST_F(EnemyRulesTest, WallBlowsFollowTheWavePowerAndNeverGoBelowZero) {
  struct Case {
    int health;
    float hit;
    int expected;
  };
  const Case cases[] = {
      {10, 6.0f, 4}, {4, 6.0f, 0},  {5, 4.5f, 1},  // 5 - 4.5 >= 0: the blow takes 4 (4.5 to even)
      {5, 5.0f, 0},  {0, 3.0f, 0},  {7, 0.0f, 7}, {7, -2.0f, 7},  // a negative blow takes nothing
      {5, 3.6f, 1},  {10, 2.4f, 8},                               // a fractional blow is rounded, not cut
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.health) + " - " + std::to_string(c.hit));
    EXPECT_EQ(EnemyAttackSystem::WallAfterBlow(c.health, c.hit), c.expected);
  }

  // Wall at 10, Damage 4, power 1.5: 4, then 0, then the wall is down and the enemy leaves for the
  // character. CooldownTime 2 with attack speed 2: one blow a second.
  auto table = Table({{1, 1, 0, 0}});
  table->Settings[0].MultipleAttackPowerEnemy = 1.5f;
  table->Settings[0].MultipleAttackSpeedEnemy = 2.0f;
  MakeWorld(table);
  Client::Sfx::DefineSounds(engine::Audio());
  std::vector<int> pulses;
  engine::Vibration().SetPulseListener([&](int ms) { pulses.push_back(ms); });
  MakePass<EnemyAttackSystem, TimerSystem>();
  Wall().CurrentHealth = 10;
  const ecs::Entity e = MakeEnemy({0, 0, 3}, State::Attack, 10, 4);
  std::vector<int> healthAfterBlow;
  int lastHealth = Wall().CurrentHealth;
  for (int frame = 0; frame < 30 && Enemy(e).CurrentState == State::Attack; ++frame) {
    ASSERT_TRUE(Step(0.25f));
    if (Wall().CurrentHealth != lastHealth) {
      healthAfterBlow.push_back(lastHealth = Wall().CurrentHealth);
      EXPECT_TRUE(world.Has<WallChangeHealthEvent>(wallEntity));
      world.Del<WallChangeHealthEvent>(wallEntity);
      EXPECT_NEAR(Cooldown(e).CurrentValue, 1.0f - 0.25f, 1e-5f);  // 2 / 2, this frame counted
    }
  }
  EXPECT_EQ(healthAfterBlow, (std::vector<int>{4, 0}));
  EXPECT_EQ(Enemy(e).CurrentState, State::WalkPlayer);
  // Each blow thuds; the one that brings the wall down sounds the fall too, with one short pulse.
  EXPECT_EQ(engine::Audio().PlayCounts().at("wallDown"), 1);
  EXPECT_EQ(pulses, (std::vector<int>{Client::Sfx::kWallDownPulseMs}));
}

TEST_F(EnemyRulesTest, BlowsOnTheCharacterEndTheRunOnceWithABarThatStaysInRange) {
  auto table = Table({{1, 4, 0, 0}});
  table->Settings[0].MultipleAttackPowerEnemy = 3.0f;
  table->Settings[0].MultipleAttackSpeedEnemy = 2.0f;  // does not apply to the character
  MakeWorld(table);
  engine::Store().SetInt("CurrentWave", 6);
  Client::Sfx::DefineSounds(engine::Audio());
  MakePass<EnemyAttackSystem, TimerSystem>();
  Wave().NotKillEnemy = 3;  // one of four killed
  const ecs::Entity e = MakeEnemy({0, 0, -4}, State::AttackPlayer);
  std::vector<float> health, fills;
  for (int frame = 0; frame < 100 && health.size() < 5; ++frame) {
    const float before = Cooldown(e).CurrentValue;
    ASSERT_TRUE(Step(0.5f));
    if (Cooldown(e).CurrentValue > before) {  // a blow restarted the timer
      health.push_back(Player().CurrentHealth);
      fills.push_back(playerBar->FillAmount());
      EXPECT_NEAR(Cooldown(e).CurrentValue, 2.0f - 0.5f, 1e-5f);  // CooldownTime, not halved
    }
  }
  EXPECT_EQ(health, (std::vector<float>{7, 4, 1, 0, 0}));  // the blows go on; a downed character stays at 0
  ASSERT_EQ(fills.size(), 5u);
  EXPECT_NEAR(fills[0], 0.7f, 1e-5f);
  EXPECT_NEAR(fills[2], 0.1f, 1e-5f);
  EXPECT_EQ(fills[3], 0.0f);  // not a negative fill
  EXPECT_TRUE(playerBarObject->ActiveSelf());
  EXPECT_TRUE(Player().IsDead);
  // Reported once, naming the wave being played (7 - 1 = 6 on the analytics side), with the share killed.
  ASSERT_EQ(finishes.size(), 1u);
  EXPECT_EQ(std::get<0>(finishes[0]), 7);
  EXPECT_FALSE(std::get<1>(finishes[0]));
  EXPECT_FLOAT_EQ(std::get<2>(finishes[0]), 0.25f);
  EXPECT_EQ(loseScreens, 1);
  // The blows of the run are felt, a pulse each, up to the one that ends it (the lose screen's own
  // pulse is not called here); those on a character already down are not.
  EXPECT_EQ(engine::Vibration().PulseCount(), 4);
  EXPECT_GE(engine::Audio().PlayCounts().count("characterHit"), 1u);
}

// The lost wave is reported with the number every rule reads: a stored wave below 1 is 1, and at the
// top the number after it still fits (the lose screen shows the same one).
TEST_F(EnemyRulesTest, ALossReportsTheWaveAsTheRulesReadIt) {
  struct Case {
    int stored, reported;
  };
  constexpr int kTop = std::numeric_limits<int>::max();
  auto table = Table({{1, 4, 0, 0}});
  table->Settings[0].MultipleAttackPowerEnemy = 20.0f;
  MakeWorld(table);
  MakePass<EnemyAttackSystem>();
  const ecs::Entity e = MakeEnemy({0, 0, -4}, State::AttackPlayer);
  for (const Case c : {Case{-25, 1}, Case{0, 1}, Case{6, 6}, Case{kTop, kTop - 1}}) {
    SCOPED_TRACE(c.stored);
    finishes.clear();
    engine::Store().SetInt("CurrentWave", c.stored);
    Player().CurrentHealth = 10.0f;
    Player().IsDead = false;
    Cooldown(e).CurrentValue = 0.0f;
    ASSERT_TRUE(Step());
    ASSERT_EQ(finishes.size(), 1u);
    EXPECT_EQ(std::get<0>(finishes[0]) - 1, c.reported);  // the analytics side names currentLevel - 1
    EXPECT_EQ(Wave().GetCurrentWave(engine::Store()), c.reported);
  }
}

TEST_F(EnemyRulesTest, BlowsOnTheCharacterGiveNoPulseWhileVibrationIsOff) {
  auto table = Table({{1, 4, 0, 0}});
  table->Settings[0].MultipleAttackPowerEnemy = 1.0f;
  MakeWorld(table);
  MakePass<EnemyAttackSystem, TimerSystem>();
  MakeEnemy({0, 0, -4}, State::AttackPlayer);
  engine::Vibration().SetEnabled(false);
  int motor = 0;
  engine::Vibration().SetMotor([&](int) { ++motor; });
  for (int frame = 0; frame < 6; ++frame)
    ASSERT_TRUE(Step(0.5f));
  EXPECT_LT(Player().CurrentHealth, 10.0f);  // it was hit
  EXPECT_EQ(engine::Vibration().PulseCount(), 0);
  EXPECT_EQ(motor, 0);
  engine::Vibration().SetEnabled(true);
  for (int frame = 0; frame < 6; ++frame)
    ASSERT_TRUE(Step(0.5f));
  EXPECT_GE(motor, 1);
}

TEST_F(EnemyRulesTest, AnAttackWithoutAWallNeverBreaksThePass) {
  MakeWorld(Table({{1, 1, 0, 0}}));
  MakePass<EnemyAttackSystem, TimerSystem>();
  const ecs::Entity lost = MakeEnemy({0, 0, 3}, State::Attack);
  Enemy(lost).TargetWall = ecs::Entity{};
  const ecs::Entity stale = MakeEnemy({1, 0, 3}, State::Attack);
  Enemy(stale).TargetWall = playerEntity;  // an entity, but no wall
  const ecs::Entity hitter = MakeEnemy({2, 0, 3}, State::Attack);
  for (int i = 0; i < 20; ++i)
    ASSERT_TRUE(Step(0.5f)) << "pass " << i;
  EXPECT_EQ(engine::RuntimeErrorCount(), 0);
  EXPECT_LT(Wall().CurrentHealth, 100);  // the enemy with a wall kept hitting it
  EXPECT_LT(Cooldown(hitter).CurrentValue, 2.0f);
  EXPECT_LT(Cooldown(lost).CurrentValue, -5.0f);  // TimerSystem, after it, still ran every pass

  // A "Wall" contact that is no wall with health leaves a running enemy running.
  ecs::PublishWorld(&world);
  const ecs::Entity runner = MakeEnemy({0, 0, 8}, State::Run);
  engine::SceneObject& runnerObject = world.Get<EnemyMoveComponent>(runner).Transform->Object();
  auto& view = runnerObject.AddComponent<EnemyCollisionView>();
  engine::SceneObject& fence = scene.CreateObject("Fence");
  fence.SetTag("Wall");
  view.OnTriggerEnter(engine::TriggerContact{nullptr, &fence, "Wall"});
  EXPECT_EQ(Enemy(runner).CurrentState, State::Run);
  engine::SceneObject& wallObject = scene.CreateObject("RealWall");
  wallObject.AddComponent<EntityBinding>().SetEntity(wallEntity);
  view.OnTriggerEnter(engine::TriggerContact{nullptr, &wallObject, "Wall"});
  EXPECT_EQ(Enemy(runner).CurrentState, State::Attack);
  EXPECT_EQ(Enemy(runner).TargetWall, wallEntity);
}

TEST_F(EnemyRulesTest, AnAttackSpeedOfZeroOrBelowCountsAsOneAndIsLoggedOnce) {
  MakeWorld(Table({{1, 1, 0, 0}}));
  for (float factor : {0.0f, -2.0f}) {
    SCOPED_TRACE(factor);
    auto table = Table({{1, 1, 0, 0}});
    table->Settings[0].MultipleAttackSpeedEnemy = factor;
    Wave().SetConfigWave(engine::AssetRef<MainConfigWave>(table, "test"));
    MakePass<EnemyAttackSystem>();
    const ecs::Entity e = MakeEnemy({0, 0, 3}, State::Attack);
    ASSERT_TRUE(Step());
    ASSERT_TRUE(Step());
    EXPECT_FLOAT_EQ(Cooldown(e).CurrentValue, 2.0f);                          // CooldownTime / 1
    EXPECT_EQ(LogCount("MultipleAttackSpeedEnemy"), factor == 0.0f ? 1 : 2);  // once per pass built
  }
}

TEST_F(EnemyRulesTest, EveryHitTakesItsOwnDamageAndTheBarStaysInRange) {
  MakeWorld(Table({{1, 3, 0, 0}}));
  MakePass<EnemyHealthSystem>();
  const ecs::Entity e = MakeEnemy({0, 0, 10}, State::Run, 10);
  // Two bullets from two turrets between two passes: both count, each with its turret's damage.
  ASSERT_TRUE(HitEnemy(world, e, turretEntities[0], 4));
  ASSERT_TRUE(HitEnemy(world, e, turretEntities[1], 3));
  ASSERT_TRUE(Step());
  EXPECT_EQ(Enemy(e).CurrentHealth, 3);
  EXPECT_EQ(Enemy(e).Weapon, turretEntities[0]);  // the first to hit stays the turret of record
  EXPECT_FALSE(world.Has<EnemyTakeDamageEvent>(e));
  EXPECT_TRUE(Enemy(e).HealthBar->Object().ActiveSelf());
  EXPECT_NEAR(Enemy(e).HealthBarValue->FillAmount(), 0.3f, 1e-6f);
  ASSERT_TRUE(Step());
  EXPECT_EQ(Enemy(e).CurrentHealth, 3);  // nothing hit it since

  // The worked values: 10 hit for 4 shows 0.6; a wave factor that left MaxHealth at 0 shows an empty
  // bar rather than 0 / 0.
  const ecs::Entity fresh = MakeEnemy({1, 0, 10}, State::Run, 10);
  HitEnemy(world, fresh, turretEntities[0], 4);
  const ecs::Entity empty = MakeEnemy({2, 0, 10}, State::Run, 10);
  Enemy(empty).MaxHealth = Enemy(empty).CurrentHealth = 0;
  engine::Image* emptyFill = Enemy(empty).HealthBarValue.Get();
  emptyFill->SetFillAmount(1.0f);
  HitEnemy(world, empty, turretEntities[0], 0);
  ASSERT_TRUE(Step());
  EXPECT_NEAR(Enemy(fresh).HealthBarValue->FillAmount(), 0.6f, 1e-6f);
  EXPECT_EQ(Enemy(fresh).CurrentHealth, 6);
  EXPECT_FALSE(world.IsAlive(empty));  // 0 health: dead at its first hit
  EXPECT_EQ(emptyFill->FillAmount(), 0.0f);
  EXPECT_FALSE(HitEnemy(world, empty, turretEntities[0], 4));  // a dead enemy marks nothing
}

TEST_F(EnemyRulesTest, ADeathPaysCountsAndLeavesEveryList) {
  MakeWorld(Table({{1, 3, 0, 0}}));
  MakePass<EnemyHealthSystem>();
  Wave().NotKillEnemy = 3;
  const ecs::Entity reward = world.NewEntity();
  UpgradeComponent level;
  level.CurrentLevel = 2;
  world.Add<UpgradeComponent>(reward, level);
  world.Add<KillMoneyCountTag>(reward);
  engine::Store().SetInt("CurrentMoney", 10);

  const ecs::Entity e = MakeEnemy({0, 0, 10}, State::WalkPlayer, 10);
  engine::SceneNode* node = world.Get<EnemyMoveComponent>(e).Transform.Get();
  engine::Ref<engine::SceneNode> watch(node);
  // Listed by the turret of its side and by its partner, which had taken it over; inside the walls.
  Turret(0).AllTargets.emplace_back(node);
  Turret(1).AllTargets.emplace_back(node);
  Turret(1).Target = node;
  Turret(2).Target = node;
  world.Get<EnemyContainerComponent>(containerEntity).EnemiesInTheWalls.emplace_back(node);
  HitEnemy(world, e, turretEntities[0], 12);
  ASSERT_TRUE(Step());

  EXPECT_FALSE(world.IsAlive(e));
  EXPECT_EQ(Wave().NotKillEnemy, 2);
  EXPECT_EQ(Money(), 10 + 3 + 2);  // MoneyDrop 3 + one coin per upgrade level
  EXPECT_TRUE(world.Has<ChangeMoneyCountEvent>(moneyEntity));
  EXPECT_TRUE(Spawner().EnemyList.empty());
  for (int side = 0; side < 4; ++side) {
    SCOPED_TRACE(side);
    EXPECT_TRUE(Turret(side).AllTargets.empty());
    EXPECT_EQ(Turret(side).Target.Get(), nullptr);
  }
  EXPECT_TRUE(world.Get<EnemyContainerComponent>(containerEntity).EnemiesInTheWalls.empty());
  // The node lives out the frame, tagged; its death object stands where it fell.
  ASSERT_NE(watch.Get(), nullptr);
  EXPECT_EQ(watch->Object().Tag(), "Dead");
  EXPECT_TRUE(watch->Object().IsDestroyed());
  int deaths = 0;
  for (engine::SceneObject* o : scene.AllObjects())
    if (o->Name() == "DeathPrefab" && !o->IsDestroyed()) {
      ++deaths;
      EXPECT_EQ(o->Node().Position(), engine::Vec3(0, 0, 10));
      EXPECT_EQ(o->Node().Parent(), nullptr);
    }
  EXPECT_EQ(deaths, 1);
  scene.EndOfFrame(0.0f);
  EXPECT_EQ(watch.Get(), nullptr);

  // Without the upgrade a kill pays the MoneyDrop alone.
  world.DelEntity(reward);
  const ecs::Entity other = MakeEnemy({3, 0, 10}, State::Run, 1);
  HitEnemy(world, other, turretEntities[0], 5);
  ASSERT_TRUE(Step());
  EXPECT_EQ(Money(), 15 + 3);
}

TEST_F(EnemyRulesTest, TheEnterSignalReachesEveryTurretOnce) {
  MakeWorld(Table({{1, 1, 0, 0}}));
  MakePass<EnemyInTheWallSystem>();
  world.Add<EnemyEnterEvent>(containerEntity);
  ASSERT_TRUE(Step());
  EXPECT_FALSE(world.Has<EnemyEnterEvent>(containerEntity));
  for (ecs::Entity t : turretEntities)
    EXPECT_TRUE(world.Has<EnemyEnterEvent>(t));
}

// Every contact of the enemy's trigger, from every state it matters in, as one table: what the state
// becomes, whether the enemy stops, and what the area behind the wall registers.
TEST_F(EnemyRulesTest, ContactsMoveTheEnemyAlongItsTransitionTable) {
  MakeWorld(Table({{1, 1, 0, 0}}));
  ecs::PublishWorld(&world);
  engine::SceneObject& wallObject = scene.CreateObject("WallCollider");
  wallObject.AddComponent<EntityBinding>().SetEntity(wallEntity);
  engine::SceneObject& character = scene.CreateObject("Character");
  engine::SceneObject& behind = scene.CreateObject("Behind");
  enum class Touch { EnterWall, EnterPlayer, LeavePlayer, EnterZone, LeaveWall };
  struct Case {
    const char* what;
    State from;
    bool nearPlayer;
    Touch touch;
    State to;
    bool stopped;  // the velocity was set to zero
  };
  const Case cases[] = {
      {"running into the wall", State::Run, false, Touch::EnterWall, State::Attack, true},
      {"chasing past the wall", State::WalkPlayer, false, Touch::EnterWall, State::WalkPlayer, false},
      {"hitting the character, brushing the wall", State::AttackPlayer, true, Touch::EnterWall,
       State::AttackPlayer, false},
      {"the character touches one hitting the wall", State::Attack, false, Touch::EnterPlayer,
       State::AttackPlayer, true},
      {"the character touches a runner", State::Run, false, Touch::EnterPlayer, State::AttackPlayer, true},
      {"the character steps away", State::AttackPlayer, true, Touch::LeavePlayer, State::WalkPlayer, false},
      {"through the breach", State::Attack, false, Touch::EnterZone, State::WalkPlayer, false},
      {"running into the area behind", State::Run, false, Touch::EnterZone, State::WalkPlayer, false},
      {"leaving the wall changes nothing", State::Attack, false, Touch::LeaveWall, State::Attack, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const ecs::Entity e = MakeEnemy({0, 0, 8}, c.from);
    Enemy(e).IsNearPlayer = c.nearPlayer;
    Enemy(e).TargetWall = ecs::Entity{};
    engine::RigidBody& body = *world.Get<EnemyMoveComponent>(e).Rigidbody.Get();
    body.SetVelocity({0, 0, 2});
    auto& view = world.Get<EnemyMoveComponent>(e).Transform->Object().AddComponent<EnemyCollisionView>();
    switch (c.touch) {
      case Touch::EnterWall:
        view.OnTriggerEnter({nullptr, &wallObject, EnemyCollisionView::kWallTag});
        break;
      case Touch::EnterPlayer:
        view.OnTriggerEnter({nullptr, &character, Client::kPlayerTag});
        break;
      case Touch::LeavePlayer:
        view.OnTriggerLeave({nullptr, &character, Client::kPlayerTag});
        break;
      case Touch::EnterZone:
        view.OnTriggerEnter({nullptr, &behind, EnemyCollisionView::kAgroTag});
        break;
      case Touch::LeaveWall:
        view.OnTriggerLeave({nullptr, &wallObject, EnemyCollisionView::kWallTag});
        break;
    }
    EXPECT_EQ(Enemy(e).CurrentState, c.to);
    EXPECT_EQ(body.Velocity() == engine::Vec3(0.0f), c.stopped);
    EXPECT_EQ(Enemy(e).TargetWall,
              c.to == State::Attack && c.from == State::Run ? wallEntity : ecs::Entity{});
    EXPECT_EQ(Enemy(e).IsNearPlayer,
              c.touch == Touch::EnterPlayer || (c.nearPlayer && c.touch != Touch::LeavePlayer));
  }

  // Each entry into the area behind the wall signals the turrets; the enemy is listed once.
  auto& inside = world.Get<EnemyContainerComponent>(containerEntity).EnemiesInTheWalls;
  inside.clear();
  const ecs::Entity e = MakeEnemy({0, 0, 8}, State::Run);
  auto& view = world.Get<EnemyMoveComponent>(e).Transform->Object().AddComponent<EnemyCollisionView>();
  for (int entry = 0; entry < 2; ++entry) {
    SCOPED_TRACE(entry);
    world.Del<EnemyEnterEvent>(containerEntity);
    view.OnTriggerEnter({nullptr, &behind, EnemyCollisionView::kAgroTag});
    EXPECT_TRUE(world.Has<EnemyEnterEvent>(containerEntity));
    EXPECT_EQ(inside.size(), 1u);
  }
  ecs::PublishWorld(nullptr);
}

}  // namespace
