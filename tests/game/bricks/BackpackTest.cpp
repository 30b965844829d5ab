// The backpack: its count is its stack, its full flag follows count and capacity, and every pickup
// or hand-over counts however many land between two passes.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "BrickTestScene.h"
#include "ecs/Ecs.h"
#include "engine/scene/Scene.h"
#include "game/bricks/EconomyScene.h"
#include "game/bricks/PlayerBackpackController.h"
#include "game/bricks/PlayerBackpackSystem.h"
#include "game/frame/Events.h"
#include "support/ExpectNear.h"
#include "support/GameTest.h"
#include "support/RuleHarness.h"

using namespace engine;
using namespace Client;
using testsupport::RuleHarness;

namespace {

class BackpackTest : public testsupport::GameTest {
 protected:
  std::vector<SceneNode*> Bricks(int n) {
    std::vector<SceneNode*> out;
    for (int i = 0; i < n; ++i)
      out.push_back(&scene.CreateObject("Brick").Node());
    return out;
  }
  Scene scene;
};

TEST_F(BackpackTest, TheStackIsTheCountAndNeverPassesTheCapacity) {
  PlayerBackpackController pack;
  pack.MaxBricks = 3;
  const auto bricks = Bricks(4);
  EXPECT_FALSE(pack.IsMax());
  EXPECT_EQ(pack.Push(bricks[0]), 0);  // the place it lands at: the count before it
  EXPECT_EQ(pack.Push(bricks[1]), 1);
  EXPECT_EQ(pack.Push(bricks[2]), 2);
  EXPECT_TRUE(pack.IsMax());
  EXPECT_EQ(pack.Push(bricks[3]), -1);  // full: refused, nothing changes
  EXPECT_EQ(pack.GetCurrentBricks(), 3);
  EXPECT_EQ(pack.BricksList.back().Get(), bricks[2]);

  EXPECT_EQ(pack.TakeTop().Get(), bricks[2]);  // bricks leave from the top
  EXPECT_EQ(pack.GetCurrentBricks(), 2);
  EXPECT_FALSE(pack.IsMax());
  EXPECT_EQ(pack.TakeTop().Get(), bricks[1]);
  EXPECT_EQ(pack.TakeTop().Get(), bricks[0]);
  EXPECT_FALSE(pack.TakeTop().IsSet());  // an empty stack hands nothing over, and reads past no end
  EXPECT_EQ(pack.GetCurrentBricks(), 0);
}

TEST_F(BackpackTest, TheFullFlagFollowsTheCapacity) {
  struct Case {
    int carried;
    int capacity;
    bool full;
  };
  const Case cases[] = {{4, 5, false}, {5, 5, true}, {5, 8, false}, {0, 0, true}, {3, 2, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.carried) + " of " + std::to_string(c.capacity));
    PlayerBackpackController pack;
    pack.MaxBricks = 100;
    for (SceneNode* b : Bricks(c.carried))
      pack.Push(b);
    pack.MaxBricks = c.capacity;  // an upgrade (or an odd authoring) changes the capacity only
    EXPECT_EQ(pack.IsMax(), c.full);
  }
}

TEST_F(BackpackTest, ThePassClearsTheMarkersAndForgetsBricksThatAreGone) {
  ecs::World world;
  const ecs::Entity e = world.NewEntity();
  PlayerBackpackController pack;
  pack.MaxBricks = 5;
  const auto bricks = Bricks(3);
  for (SceneNode* b : bricks)
    pack.Push(b);
  world.Add<PlayerBackpackController>(e, pack);
  world.Add<TakeBrickEvent>(e);
  world.Add<RemoveBrickEvent>(e);
  ecs::Systems group(world);
  group.Add<PlayerBackpackSystem>();
  group.Init();
  scene.Destroy(&bricks[1]->Object());  // destroyed behind the stack's back
  scene.EndOfFrame(0.0f);
  group.Run();
  const PlayerBackpackController& after = world.Get<PlayerBackpackController>(e);
  EXPECT_EQ(after.GetCurrentBricks(), 2);
  EXPECT_EQ(after.BricksList.back().Get(), bricks[2]);
  EXPECT_FALSE(world.Has<TakeBrickEvent>(e));  // both markers in one pass: nothing waits
  EXPECT_FALSE(world.Has<RemoveBrickEvent>(e));
}

// Two loose bricks touched in the same physics step, before the pass: each counts and each lands on
// its own spot; with room for one, the other stays on the field.
TEST_F(BackpackTest, TwoPickupsBetweenPassesBothCountAndStackUp) {
  for (const int capacity : {5, 1}) {
    SCOPED_TRACE("capacity " + std::to_string(capacity));
    // Two bricks 0.3 apart: the character placed between them touches both at once.
    auto game =
        RuleHarness::FromJson(brickstest::BrickScene(capacity, brickstest::Field("F", 6, 0, 2, 1, 0.3f, 60)));
    game->Step();
    const ecs::Entity pack = game->World().GetQuery<PlayerBackpackController>().GetEntity(0);
    game->Place("Player", {6, 0, 0});
    int frames = 0;
    while (game->First<PlayerBackpackController>().GetCurrentBricks() == 0 && frames++ < 10)
      game->Step();
    const int expected = capacity >= 2 ? 2 : 1;
    EXPECT_EQ(game->First<PlayerBackpackController>().GetCurrentBricks(), expected);
    EXPECT_EQ(game->Object("F/Bricks").Node().ChildCount(), 2u - expected);
    EXPECT_FALSE(game->World().Has<TakeBrickEvent>(pack));  // the pass of that frame cleared it
    game->StepSeconds(0.5f);                                // the flights are over
    const auto& stack = game->First<PlayerBackpackController>().BricksList;
    ASSERT_EQ(static_cast<int>(stack.size()), expected);
    for (int i = 0; i < expected; ++i)
      testsupport::ExpectNear(stack[i]->LocalPosition(), Vec3(0, 0.5f * static_cast<float>(i), 0));
    EXPECT_EQ(game->CountOf("Brick"), expected);
  }
}

// A sell point or a repair zone hands bricks over from the top, one per tick; two in one frame both
// leave the count, which never reads ahead of the list.
TEST_F(BackpackTest, TwoHandOversBetweenPassesBothCount) {
  auto game = RuleHarness::FromJson(brickstest::BrickScene(5, brickstest::Field("F", 6, 0, 3, 1, 1.5f, 60)));
  game->Step();
  for (float x : {4.5f, 6.0f, 7.5f}) {
    game->Place("Player", {x, 0, 0});
    game->StepSeconds(0.1f);
  }
  ecs::World& world = game->World();
  const ecs::Entity e = world.GetQuery<PlayerBackpackController>().GetEntity(0);
  PlayerBackpackController& pack = game->First<PlayerBackpackController>();
  ASSERT_EQ(pack.GetCurrentBricks(), 3);
  const Ref<SceneNode> top = pack.BricksList[2];
  for (int i = 0; i < 2; ++i) {  // what a hand-over view does, twice before the next pass
    const Ref<SceneNode> brick = pack.TakeTop();
    ASSERT_TRUE(brick.Get() != nullptr);
    world.Add<RemoveBrickEvent>(e);
    game->Scene().Destroy(&brick->Object());
  }
  EXPECT_EQ(pack.GetCurrentBricks(), 1);
  game->Step();
  EXPECT_EQ(game->First<PlayerBackpackController>().GetCurrentBricks(), 1);
  EXPECT_FALSE(world.Has<RemoveBrickEvent>(e));
  EXPECT_EQ(top.Get(), nullptr);  // the handed-over bricks are gone, the stack kept the bottom one
  EXPECT_EQ(game->CountOf("Brick"), 1);
}

// On the main map, "MAX" stands over the stack while it is full, just above the top brick, and goes
// when a brick leaves or a bigger backpack makes room.
TEST_F(BackpackTest, TheMaxLabelStandsOverAFullStackOnly) {
  auto game = RuleHarness::FromFile("scenes/main.scene.json");
  game->Step();
  PlayerBackpackController& pack = game->First<PlayerBackpackController>();
  SceneObject& label = game->Object("Player/FullLabel");
  EXPECT_EQ(game->Label("Player/FullLabel"), "MAX");
  EXPECT_FALSE(label.ActiveSelf());
  economytest::GiveBricks(*game, pack.MaxBricks - 1);
  game->Step();
  EXPECT_FALSE(label.ActiveSelf());  // one short
  economytest::GiveBricks(*game, 1);
  game->Step();
  ASSERT_TRUE(label.ActiveSelf());
  const SceneNode& top = *pack.BricksList.back().Get();
  EXPECT_GT(label.Node().Position().y, top.Position().y + 0.3f);
  EXPECT_LT(label.Node().Position().y, top.Position().y + 1.5f);
  EXPECT_NEAR(label.Node().Position().x, top.Position().x, 1e-3f);

  SceneNode* taken = pack.TakeTop().Get();
  game->Scene().Destroy(&taken->Object());
  game->Step();
  EXPECT_FALSE(label.ActiveSelf());
  economytest::GiveBricks(*game, 1);
  game->Step();
  EXPECT_TRUE(label.ActiveSelf());
  pack.MaxBricks += 5;  // the backpack upgrade
  game->Step();
  EXPECT_FALSE(label.ActiveSelf());
}

}  // namespace
