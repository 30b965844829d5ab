// The turrets' choice of target and their aim, on a hand-built world: turrets and enemies are bare
// nodes, so each case places exactly the distances it is about.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ecs/Ecs.h"
#include "engine/scene/Scene.h"
#include "game/enemies/EnemyContainerComponent.h"
#include "game/frame/EntityBinding.h"
#include "game/frame/Events.h"
#include "game/turrets/WeaponRotationComponent.h"
#include "game/turrets/WeaponRotationSystem.h"
#include "game/turrets/WeaponSelectTargetSystem.h"
#include "support/GameTest.h"

using namespace Client;

namespace {

// Each case fills the target lists by hand and calls Step, so what a turret aims at is decided by
// the two systems. Enemies reach them through a turret's own AllTargets or through
// EnemiesInTheWalls on the one container entity, which the turrets share. Several cases rely on
// turrets being visited in the order they were made.
class TargetSelectionTest : public testsupport::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    container = world.NewEntity();
    world.Add<EnemyContainerComponent>(container, EnemyContainerComponent{});
  }
  void TearDown() override {
    // The systems were built on the world, so they are destroyed before it; a test that never
    // called Step has no pass to destroy.
    if (pass) pass->Destroy();
    pass.reset();
    world.Destroy();
    GameTest::TearDown();
  }
  /// A turret at `at` with `range`; its binding is what partners name.
  ecs::Entity MakeTurret(engine::Vec3 at, float range) {
    engine::SceneObject& object = scene.CreateObject("Turret" + std::to_string(turrets.size()));
    object.Node().SetPosition(at);
    engine::SceneObject& tower = scene.CreateObject("Tower", &object.Node());
    const ecs::Entity e = world.NewEntity();
    WeaponRotationComponent aim;
    aim.WallTransform = &object.Node();
    aim.TowerTransform = &tower.Node();
    aim.MaxDistanceToAttack = range;
    world.Add<WeaponRotationComponent>(e, aim);
    object.AddComponent<EntityBinding>().SetEntity(e);
    turrets.push_back(&object);
    return e;
  }
  engine::SceneNode* MakeEnemy(engine::Vec3 at) {
    engine::SceneObject& object = scene.CreateObject("Enemy");
    object.Node().SetPosition(at);
    return &object.Node();
  }
  WeaponRotationComponent& Aim(ecs::Entity turret) { return world.Get<WeaponRotationComponent>(turret); }
  std::vector<engine::Ref<engine::SceneNode>>& Inside() {
    return world.Get<EnemyContainerComponent>(container).EnemiesInTheWalls;
  }
  // The index counts turrets in creation order from 0 and is not checked, so the partner must have
  // been made already.
  void Partner(ecs::Entity turret, size_t partnerIndex) {
    Aim(turret).SecondWeapon = turrets[partnerIndex]->GetComponent<EntityBinding>();
  }
  void Step() {
    // The pass is built on the first Step, after the test has set its world up, and Init runs that
    // once. Selection is added before rotation so that the tower turns to a target in the same
    // Step that chose it.
    if (!pass) {
      pass = std::make_unique<ecs::Systems>(world);
      pass->Add<WeaponSelectTargetSystem>();
      pass->Add<WeaponRotationSystem>();
      pass->Init();
    }
    pass->Run();
  }
  void Remove(engine::SceneNode* node) {
    scene.Destroy(&node->Object());
    // Destroy alone leaves the node in place until the frame ends; ending it here makes references
    // to the node read as null in the next Step.
    scene.EndOfFrame(0.0f);
  }

  engine::Scene scene;
  ecs::World world;
  std::unique_ptr<ecs::Systems> pass;
  ecs::Entity container;
  std::vector<engine::SceneObject*> turrets;
};

TEST_F(TargetSelectionTest, OwnSideTakesTheNearestStrictlyInRangeEarlierWinningTies) {
  struct Case {
    const char* what;
    std::vector<float> distances;  // along +z from the turret, in list order
    int expected;                  // index chosen, -1 none
  };
  const Case cases[] = {
      {"nearest wins", {8, 3, 6}, 1},
      {"a tie goes to the earlier", {5, 5}, 0},
      {"an enemy on the turret is the nearest there is", {0, 7}, 0},
      {"exactly at the range is out of it", {10}, -1},
      {"just inside the range", {9.99f}, 0},
  };
  for (const Case& c : cases) {
    const ecs::Entity turret = MakeTurret(engine::Vec3(0.0f), 10.0f);
    std::vector<engine::SceneNode*> enemies;
    for (float d : c.distances) {
      enemies.push_back(MakeEnemy(engine::Vec3(0, 0, d)));
      Aim(turret).AllTargets.emplace_back(enemies.back());
    }
    Step();
    // For {8, 3, 6} the 3 at index 1 wins; for {5, 5} the second is not strictly nearer, so index
    // 0 keeps its place; 10 against a range of 10 is not less, so the target stays null.
    EXPECT_EQ(Aim(turret).Target.Get(), c.expected < 0 ? nullptr : enemies[static_cast<size_t>(c.expected)])
        << c.what;
    // The cases share one world and one pass, so this turret goes before the next is made; earlier
    // enemies stay in the scene but are in no list that is still read.
    world.DelEntity(turret);
  }
}

TEST_F(TargetSelectionTest, OutOfRangeKeepsTheOldTargetAndANearerOneTakesOver) {
  const ecs::Entity turret = MakeTurret(engine::Vec3(0.0f), 10.0f);
  engine::SceneNode* a = MakeEnemy(engine::Vec3(0, 0, 6));
  Aim(turret).AllTargets.emplace_back(a);
  Step();
  ASSERT_EQ(Aim(turret).Target.Get(), a);
  a->SetPosition(engine::Vec3(0, 0, 30));  // walked away: nothing in range, the target stays
  Step();
  EXPECT_EQ(Aim(turret).Target.Get(), a);
  engine::SceneNode* b = MakeEnemy(engine::Vec3(0, 0, 4));
  Aim(turret).AllTargets.emplace_back(b);
  Step();
  EXPECT_EQ(Aim(turret).Target.Get(), b);
}

TEST_F(TargetSelectionTest, EnemiesInsideComeFirstInOrderWithoutRangeAndTheNextTakesOverInThePass) {
  const ecs::Entity near = MakeTurret(engine::Vec3(0.0f), 10.0f);
  const ecs::Entity far = MakeTurret(engine::Vec3(0, 0, 100), 10.0f);
  engine::SceneNode* own = MakeEnemy(engine::Vec3(0, 0, 1));
  Aim(near).AllTargets.emplace_back(own);
  // Neither is in reach of a turret: a is 50 from both, b is 40 from the near one and 60 from the
  // far one. Choosing a therefore shows that list order decides, not distance.
  engine::SceneNode* a = MakeEnemy(engine::Vec3(0, 0, 50));
  engine::SceneNode* b = MakeEnemy(engine::Vec3(0, 0, 40));
  Step();
  ASSERT_EQ(Aim(near).Target.Get(), own);
  Inside() = {a, b};
  Step();
  EXPECT_EQ(Aim(near).Target.Get(), a);
  EXPECT_EQ(Aim(far).Target.Get(), a);
  // A dies: tagged, out of the list, its node there until the end of the frame.
  a->Object().SetTag(WeaponSelectTargetSystem::kDeadTag);
  Inside().erase(Inside().begin());
  Aim(near).Target = {};
  Aim(far).Target = {};
  Step();
  EXPECT_EQ(Aim(near).Target.Get(), b);
  EXPECT_EQ(Aim(far).Target.Get(), b);
}

TEST_F(TargetSelectionTest, TheEntrySignalSwitchesAtOnceAndIsConsumed) {
  const ecs::Entity turret = MakeTurret(engine::Vec3(0.0f), 10.0f);
  engine::SceneNode* own = MakeEnemy(engine::Vec3(0, 0, 2));
  Aim(turret).AllTargets.emplace_back(own);
  Step();
  engine::SceneNode* in = MakeEnemy(engine::Vec3(0, 0, 80));
  Inside() = {in};
  // The turret already holds a live target 2 away and must give it up for one 80 away.
  world.Add<EnemyEnterEvent>(turret);
  Step();
  EXPECT_EQ(Aim(turret).Target.Get(), in);
  EXPECT_FALSE(world.Has<EnemyEnterEvent>(turret));
}

TEST_F(TargetSelectionTest, AllInsideDeadClearsTheTargetAndEndsThePass) {
  const ecs::Entity first = MakeTurret(engine::Vec3(0.0f), 10.0f);
  const ecs::Entity second = MakeTurret(engine::Vec3(0.0f), 10.0f);
  engine::SceneNode* old = MakeEnemy(engine::Vec3(0, 0, 3));
  engine::SceneNode* dead = MakeEnemy(engine::Vec3(0, 0, 3));
  dead->Object().SetTag(WeaponSelectTargetSystem::kDeadTag);
  // The dead enemy is still listed, so the list is not empty yet offers nobody. The first turret
  // visited loses its target and the pass stops there, which is why the second still holds the old
  // one.
  Inside() = {dead};
  Aim(first).Target = old;
  Aim(second).Target = old;
  Step();
  EXPECT_EQ(Aim(first).Target.Get(), nullptr);
  EXPECT_EQ(Aim(second).Target.Get(), old);  // not visited this frame
}

TEST_F(TargetSelectionTest, ADyingTargetIsKeptUntilItsNodeGoes) {
  const ecs::Entity turret = MakeTurret(engine::Vec3(0.0f), 10.0f);
  engine::SceneNode* a = MakeEnemy(engine::Vec3(0, 0, 8));
  engine::SceneNode* b = MakeEnemy(engine::Vec3(0, 0, 2));
  Aim(turret).AllTargets = {a, b};
  Aim(turret).Target = a;
  a->Object().SetTag(WeaponSelectTargetSystem::kDeadTag);
  Step();
  EXPECT_EQ(Aim(turret).Target.Get(), a);
  // The list entry goes before the node: a destroyed entry left in the list would use up the next
  // Step on being dropped, and b would not be chosen in it.
  Aim(turret).AllTargets.erase(Aim(turret).AllTargets.begin());
  Remove(a);
  Step();
  EXPECT_EQ(Aim(turret).Target.Get(), b);
}

TEST_F(TargetSelectionTest, AnEmptySideHelpsItsPartnerWithThePartnersRangeAndReference) {
  const ecs::Entity idle = MakeTurret(engine::Vec3(0.0f), 1.0f);
  const ecs::Entity busy = MakeTurret(engine::Vec3(0, 0, 30), 10.0f);
  // Index 1 is the busy turret. Measured from idle with its range of 1, the enemy at 27 would be
  // refused; from the partner it is 3 away against a range of 10.
  Partner(idle, 1);
  engine::SceneNode* enemy = MakeEnemy(engine::Vec3(0, 0, 27));  // 3 from the partner, 27 from here
  Aim(busy).AllTargets.emplace_back(enemy);
  Step();
  EXPECT_EQ(Aim(idle).Target.Get(), enemy);
  EXPECT_EQ(Aim(busy).Target.Get(), enemy);
  // Its own side has an enemy, if out of range: it stays on its side.
  engine::SceneNode* own = MakeEnemy(engine::Vec3(0, 0, -20));
  Aim(idle).AllTargets.emplace_back(own);
  // Without this the enemy chosen earlier would stay, since finding nothing in range keeps the old
  // target.
  Aim(idle).Target = {};
  Step();
  EXPECT_EQ(Aim(idle).Target.Get(), nullptr);
}

TEST_F(TargetSelectionTest, OneDestroyedEntryIsDroppedPerFrameAndEndsThePass) {
  const ecs::Entity first = MakeTurret(engine::Vec3(0.0f), 10.0f);
  const ecs::Entity second = MakeTurret(engine::Vec3(0.0f), 10.0f);
  engine::SceneNode* gone1 = MakeEnemy(engine::Vec3(0, 0, 1));
  engine::SceneNode* gone2 = MakeEnemy(engine::Vec3(0, 0, 1));
  engine::SceneNode* live = MakeEnemy(engine::Vec3(0, 0, 5));
  // The first Step drops gone1 and leaves 2 entries, the second drops gone2 and leaves 1, and the
  // third meets no destroyed entry, so both turrets are reached and take the live enemy at 5.
  Aim(first).AllTargets = {gone1, gone2, live};
  Aim(second).AllTargets = {live};
  Remove(gone1);
  Remove(gone2);
  Step();
  EXPECT_EQ(Aim(first).AllTargets.size(), 2u);
  EXPECT_EQ(Aim(second).Target.Get(), nullptr);  // the pass ended before it
  Step();
  EXPECT_EQ(Aim(first).AllTargets.size(), 1u);
  Step();
  EXPECT_EQ(Aim(first).Target.Get(), live);
  EXPECT_EQ(Aim(second).Target.Get(), live);
}

TEST_F(TargetSelectionTest, TheTowerFacesItsTargetEveryFrameAndKeepsItsAimWithoutOne) {
  const ecs::Entity turret = MakeTurret(engine::Vec3(0.0f), 50.0f);
  engine::SceneNode& tower = *Aim(turret).TowerTransform.Get();
  const engine::Quat authored = tower.Rotation();
  Step();
  EXPECT_EQ(tower.Rotation(), authored);  // no target since start
  engine::SceneNode* enemy = MakeEnemy(engine::Vec3(10, 5, 0));
  Aim(turret).AllTargets.emplace_back(enemy);
  for (engine::Vec3 at : {engine::Vec3(10, 5, 0), engine::Vec3(-3, -2, 12), engine::Vec3(0, 0, -20)}) {
    enemy->SetPosition(at);
    Step();
    const engine::Vec3 want = glm::normalize(at - tower.Position());
    // A dot product above 0.9999 allows an error of about 0.8 degrees.
    EXPECT_GT(glm::dot(tower.Forward(), want), 0.9999f) << at.x << "," << at.y << "," << at.z;
  }
  const engine::Quat aimed = tower.Rotation();
  // Emptying the list first keeps a destroyed entry out of the pass, so it runs through with a
  // null target and must leave the rotation untouched.
  Aim(turret).AllTargets.clear();
  Remove(enemy);
  Step();
  EXPECT_EQ(tower.Rotation(), aimed);
}

}  // namespace
