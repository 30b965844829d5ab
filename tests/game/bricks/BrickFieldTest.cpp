// Brick fields: the grid, the respawn tick, the rebuild after an upgrade, and a picked spot coming
// back on the field it was picked from.
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "BrickTestScene.h"
#include "ecs/Ecs.h"
#include "engine/assets/Assets.h"
#include "engine/core/Time.h"
#include "engine/scene/Scene.h"
#include "game/bricks/BrickSpawnComponent.h"
#include "game/bricks/BrickSpawnSystem.h"
#include "game/bricks/PlayerBackpackController.h"
#include "game/frame/CooldownComponent.h"
#include "game/frame/Events.h"
#include "game/frame/TimerSystem.h"
#include "support/ExpectNear.h"
#include "support/GameTest.h"
#include "support/RuleHarness.h"

using namespace engine;
using namespace Client;
using testsupport::RuleHarness;

namespace {

std::vector<Vec3> LocalPositions(const SceneNode& parent) {
  std::vector<Vec3> out;
  for (const SceneNode* c : parent.Children())
    out.push_back(c->LocalPosition());
  return out;
}

// One field in a bare world: its Parent, a brick to clone, and the system with the timer after it,
// as in the pass.
class BrickFieldTest : public testsupport::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    parent = &scene.CreateObject("Bricks").Node();
    parent->SetPosition({10, 0.75f, 0});
    prefab = &scene.CreateObject("Prefab");
    field.BrickPrefab = prefab;
    field.Parent = parent;
    field.offsetX = 1.5f;
  }
  ecs::Entity AddField(float period) {
    const ecs::Entity e = world.NewEntity();
    world.Add<BrickSpawnComponent>(e, field);
    world.Add<CooldownComponent>(e, CooldownComponent{period, period, false});
    return e;
  }
  void Start() {
    group.Add<BrickSpawnSystem>();
    group.Add<TimerSystem>();
    group.Inject(&GetTime());
    group.Init();
  }

  Scene scene;
  ecs::World world;
  ecs::Systems group{world};
  SceneNode* parent = nullptr;
  SceneObject* prefab = nullptr;
  BrickSpawnComponent field;
};

TEST_F(BrickFieldTest, TheGridIsCentredOnParent) {
  struct Case {
    int row;
    int lines;
    std::vector<Vec3> bricks;  // in layout order: line by line, along x within a line
  };
  const Case cases[] = {
      {1, 1, {{0, -0.75f, 0}}},
      {3,
       2,
       {{-1.5f, -0.75f, -0.75f},
        {0, -0.75f, -0.75f},
        {1.5f, -0.75f, -0.75f},
        {-1.5f, -0.75f, 0.75f},
        {0, -0.75f, 0.75f},
        {1.5f, -0.75f, 0.75f}}},
      {2, 1, {{-0.75f, -0.75f, 0}, {0.75f, -0.75f, 0}}},
      {5, 0, {}},
      {4, -2, {}},
      {0, 3, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.row) + " x " + std::to_string(c.lines));
    for (SceneNode* child : std::vector<SceneNode*>(parent->Children()))
      scene.Destroy(&child->Object());
    scene.EndOfFrame(0.0f);
    field.BricksInRow = c.row;
    field.BrickInColumn = c.lines;
    BrickSpawnSystem::Respawn(field);
    const std::vector<Vec3> got = LocalPositions(*parent);
    ASSERT_EQ(got.size(), c.bricks.size());
    for (size_t i = 0; i < got.size(); ++i)
      testsupport::ExpectNear(got[i], c.bricks[i]);
  }
}

TEST_F(BrickFieldTest, AMissingTemplateIsAnErrorOnlyWhenABrickIsDue) {
  field.BrickPrefab = nullptr;
  field.BricksInRow = 0;
  field.BrickInColumn = 0;
  EXPECT_NO_THROW(BrickSpawnSystem::Respawn(field));  // nothing to lay, nothing to miss
  field.BricksInRow = 1;
  field.BrickInColumn = 1;
  EXPECT_THROW(BrickSpawnSystem::Respawn(field), std::runtime_error);
}

TEST_F(BrickFieldTest, AnUpgradePassLaysTheGridAgainAndDropsTheOldSpots) {
  field.BricksInRow = 2;
  field.BrickInColumn = 1;
  const ecs::Entity e = AddField(10.0f);
  Start();
  ASSERT_EQ(parent->ChildCount(), 2u);
  // The upgrade cleared the field and enlarged it; a spot recorded before it is stale, and the timer
  // has run out in this very pass.
  for (SceneNode* child : std::vector<SceneNode*>(parent->Children()))
    scene.Destroy(&child->Object());
  scene.EndOfFrame(0.0f);
  BrickSpawnComponent& live = world.Get<BrickSpawnComponent>(e);
  live.BricksInRow = 3;
  live.BrickInColumn = 2;
  live.BrickPositions = {{42, 0, 42}};
  world.Get<CooldownComponent>(e).CurrentValue = -0.5f;
  world.Add<RegenerateWallEvent>(e);
  GetTime().deltaTime = 0.1f;
  group.Run();
  EXPECT_EQ(parent->ChildCount(), 6u);  // the new grid, nothing at the old spot
  EXPECT_TRUE(live.BrickPositions.empty());
  EXPECT_FLOAT_EQ(world.Get<CooldownComponent>(e).CurrentValue, 9.9f);  // a full period again
}

TEST_F(BrickFieldTest, AStoppedTimerNeverRefillsButARebuildStillLaysTheGrid) {
  field.BricksInRow = 1;
  field.BrickInColumn = 1;
  const ecs::Entity e = AddField(1.0f);
  world.Get<CooldownComponent>(e).IsStop = true;
  Start();
  world.Get<BrickSpawnComponent>(e).BrickPositions = {{10, 0, 3}};
  GetTime().deltaTime = 0.5f;
  for (int i = 0; i < 10; ++i)
    group.Run();
  EXPECT_EQ(parent->ChildCount(), 1u);
  world.Add<RegenerateWallEvent>(e);
  group.Run();
  EXPECT_EQ(parent->ChildCount(), 2u);
}

// Picked spots come back once per period, all at once, and the period starts again: a spot picked
// just after a refill waits a whole period.
TEST_F(BrickFieldTest, AFieldRefillsOncePerPeriodNotOnEveryPass) {
  field.BricksInRow = 1;
  field.BrickInColumn = 1;
  const ecs::Entity e = AddField(1.0f);
  Start();
  GetTime().deltaTime = 0.25f;
  std::vector<size_t> laid;
  for (int pass = 0; pass < 12; ++pass) {
    world.Get<BrickSpawnComponent>(e).BrickPositions.push_back(
        {10, 0, static_cast<float>(pass)});  // one picked
    group.Run();
    laid.push_back(parent->ChildCount());
  }
  // The timer runs after the field in the pass: the first refill is in the fifth pass, the next a
  // period (four passes) later.
  EXPECT_EQ(laid, (std::vector<size_t>{1, 1, 1, 1, 6, 6, 6, 6, 10, 10, 10, 10}));
}

class BrickFieldSceneTest : public testsupport::GameTest {};

// Every spot picked since the last tick comes back at the tick, in its old world place.
TEST_F(BrickFieldSceneTest, SpotsPickedApartComeBackTogether) {
  auto game = RuleHarness::FromJson(brickstest::BrickScene(5, brickstest::Field("F", 6, 0, 2, 1, 3.0f, 10)));
  game->SetDt(0.05f);
  game->Step();
  const SceneNode& bricks = game->Object("F/Bricks").Node();
  const std::vector<Vec3> spots = {bricks.Child(0)->Position(), bricks.Child(1)->Position()};
  game->Place("Player", spots[0]);
  game->StepSeconds(0.5f);
  game->Place("Player", {0, 0, 0});
  game->StepSeconds(2.5f);
  game->Place("Player", spots[1]);  // three seconds after the first
  game->StepSeconds(0.5f);
  game->Place("Player", {0, 0, 0});
  EXPECT_EQ(game->First<PlayerBackpackController>().GetCurrentBricks(), 2);
  EXPECT_EQ(bricks.ChildCount(), 0u);
  game->StepSeconds(9.9f - game->Elapsed());
  EXPECT_EQ(bricks.ChildCount(), 0u);
  game->StepSeconds(0.3f);
  ASSERT_EQ(bricks.ChildCount(), 2u);
  std::vector<Vec3> back = {bricks.Child(0)->Position(), bricks.Child(1)->Position()};
  if (back[0].x > back[1].x) std::swap(back[0], back[1]);
  testsupport::ExpectNear(back[0], spots[0]);
  testsupport::ExpectNear(back[1], spots[1]);
  EXPECT_TRUE(game->First<BrickSpawnComponent>().BrickPositions.empty());
}

// A brick picked from the second field is refilled by the second field, on its own timer; a brick
// dropped anywhere else (here by hand) is refilled by no field.
TEST_F(BrickFieldSceneTest, APickedSpotBelongsToItsOwnField) {
  auto game = RuleHarness::FromJson(brickstest::BrickScene(
      5, brickstest::Field("First", -6, 0, 1, 1, 1, 100) + brickstest::Field("Second", 6, 0, 1, 1, 1, 4)));
  game->Step();
  const SceneNode& first = game->Object("First/Bricks").Node();
  const SceneNode& second = game->Object("Second/Bricks").Node();
  const Vec3 spot = second.Child(0)->Position();
  game->Scene().Clone(Assets::Instance().Template("FieldBrick"), {0, 0, 8}, IdentityQuat());
  game->Place("Player", spot);
  game->StepSeconds(0.5f);
  game->Place("Player", {0, 0, 8});  // the stray brick
  game->StepSeconds(0.5f);
  game->Place("Player", {0, 0, 0});
  EXPECT_EQ(game->First<PlayerBackpackController>().GetCurrentBricks(), 2);
  auto& fields = game->World().GetQuery<BrickSpawnComponent>();
  ASSERT_EQ(fields.size(), 2);
  EXPECT_TRUE(fields.Get<BrickSpawnComponent>(0).BrickPositions.empty());
  EXPECT_EQ(fields.Get<BrickSpawnComponent>(1).BrickPositions.size(), 1u);
  game->StepSeconds(4.2f - game->Elapsed());
  EXPECT_EQ(first.ChildCount(), 1u);  // untouched
  ASSERT_EQ(second.ChildCount(), 1u);
  testsupport::ExpectNear(second.Child(0)->Position(), spot);
  EXPECT_EQ(game->CountOf("FieldBrick"), 2);  // the stray one is not back anywhere
}

}  // namespace
