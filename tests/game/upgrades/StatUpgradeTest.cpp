// The stats the pads raise: at start from the saved levels, and by one step per purchase of a
// record of their own kind, on the same entities either way.
#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include "engine/scene/SceneNode.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/UiElements.h"
#include "game/bricks/BrickSpawnComponent.h"
#include "game/bricks/PlayerBackpackController.h"
#include "game/bricks/SellPointComponent.h"
#include "game/frame/Events.h"
#include "game/player/PlayerMoveComponent.h"
#include "game/upgrades/UpgradeFixture.h"
#include "game/wall/WallGenerationComponent.h"
#include "game/wall/WallHealthComponent.h"

using namespace Client;
using namespace upgradetest;

namespace {

/// Everything the stat pads change, as one comparable row.
struct Stats {
  int maxBricks;
  float miningSpeed;
  int field0Column, field0Row, field1Column, field1Row;
  int moneyForSale;
  int wall0Current, wall0Max, wall0Courses, wall1Current, wall1Max, wall1Courses;
  bool operator==(const Stats&) const = default;
};

void PrintTo(const Stats& s, std::ostream* os) {
  *os << "backpack " << s.maxBricks << ", mining " << s.miningSpeed << ", fields " << s.field0Column << "x"
      << s.field0Row << " " << s.field1Column << "x" << s.field1Row << ", sale " << s.moneyForSale
      << ", walls " << s.wall0Current << "/" << s.wall0Max << " (" << s.wall0Courses << ") " << s.wall1Current
      << "/" << s.wall1Max << " (" << s.wall1Courses << ")";
}

class StatUpgradeTest : public UpgradeFixture {
 protected:
  static Stats Read(testsupport::RuleHarness& game) {
    const auto& f0 = Get<BrickSpawnComponent>(game, "Fields/Field0");
    const auto& f1 = Get<BrickSpawnComponent>(game, "Fields/Field1");
    const auto& w0 = Get<WallHealthComponent>(game, "Walls/Wall0");
    const auto& w1 = Get<WallHealthComponent>(game, "Walls/Wall1");
    return Stats{game.First<PlayerBackpackController>().MaxBricks,
                 game.First<PlayerMoveComponent>().MiningSpeed,
                 f0.BrickInColumn,
                 f0.BricksInRow,
                 f1.BrickInColumn,
                 f1.BricksInRow,
                 game.First<SellPointComponent>().MoneyForSale,
                 w0.CurrentHealth,
                 w0.MaxHealth,
                 Get<WallGenerationComponent>(game, "Walls/Wall0").ColumnCount,
                 w1.CurrentHealth,
                 w1.MaxHealth,
                 Get<WallGenerationComponent>(game, "Walls/Wall1").ColumnCount};
  }
  static int LiveChildren(testsupport::RuleHarness& game, std::string_view path) {
    int n = 0;
    for (const engine::SceneNode* c : game.Object(path).Node().Children())
      if (!c->Object().IsDestroyed()) ++n;
    return n;
  }
};

constexpr Stats kAuthored{10, 1.0f, 3, 4, 3, 4, 5, 40, 100, 3, 40, 100, 3};

TEST_F(StatUpgradeTest, SavedLevelsShapeTheStatsFromTheFirstFrame) {
  engine::Store().SetInt("UpgradeValueId_0", 3);  // backpack
  engine::Store().SetInt("UpgradeValueId_1", 3);  // mining
  engine::Store().SetInt("UpgradeValueId_2", 1);  // field 0 only
  engine::Store().SetInt("UpgradeValueId_4", 2);  // money per batch
  engine::Store().SetInt("UpgradeValueId_6", 1);  // the wall pad both walls share
  auto game = Start();
  EXPECT_EQ(Read(*game), (Stats{13, 2.5f, 4, 5, 3, 4, 7, 50, 110, 4, 50, 110, 4}));
  EXPECT_EQ(game->Label("SellPoint/Rate"), "7=10");
  EXPECT_EQ(game->Label("Canvas/Wall0Health"), "50/110");
  EXPECT_EQ(game->Label("Canvas/Wall1Health"), "50/110");
}

TEST_F(StatUpgradeTest, EachPurchaseRaisesOnlyItsOwnStatAndAReloadAgrees) {
  struct Case {
    const char* pad;
    Stats after;
  };
  // The character's one entity carries both the backpack and the mining speed: buying either
  // must leave the other alone. The two walls share one pad: both grow, as they do at start.
  const Case cases[] = {
      {"Pads/Backpack", {11, 1.0f, 3, 4, 3, 4, 5, 40, 100, 3, 40, 100, 3}},
      {"Pads/Mining", {10, 1.5f, 3, 4, 3, 4, 5, 40, 100, 3, 40, 100, 3}},
      {"Pads/Field1", {10, 1.0f, 3, 4, 4, 5, 5, 40, 100, 3, 40, 100, 3}},
      {"Pads/Money", {10, 1.0f, 3, 4, 3, 4, 6, 40, 100, 3, 40, 100, 3}},
      {"Pads/Wall", {10, 1.0f, 3, 4, 3, 4, 5, 50, 110, 4, 50, 110, 4}},
      {"Pads/Kill", kAuthored},  // read by the kill reward, nothing here
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pad);
    engine::Store().SetInt("CurrentMoney", 100);
    for (int id = 0; id <= 6; ++id)
      engine::Store().SetInt("UpgradeValueId_" + std::to_string(id), 0);
    {
      auto game = Start();
      ASSERT_EQ(Read(*game), kAuthored);
      Buy(*game, c.pad);
      EXPECT_EQ(Money(), 90);
      EXPECT_EQ(Read(*game), c.after);
    }
    auto reloaded = Start();  // only the bought level was saved
    EXPECT_EQ(Read(*reloaded), c.after);
  }
}

TEST_F(StatUpgradeTest, AFieldUpgradeRebuildsThatFieldAlone) {
  SetMoney(100);
  auto game = Start();
  Buy(*game, "Pads/Field1");
  ecs::World& world = game->World();
  // The rebuild request is seen by the field rules later in the same pass (one-frame: gone next pass).
  EXPECT_TRUE(world.Has<RegenerateWallEvent>(EntityOf(*game, "Fields/Field1")));
  EXPECT_FALSE(world.Has<RegenerateWallEvent>(EntityOf(*game, "Fields/Field0")));
  EXPECT_EQ(LiveChildren(*game, "Fields/Field1/Bricks"), 0);
  EXPECT_EQ(LiveChildren(*game, "Fields/Field0/Bricks"), 3);
  game->Step();
  EXPECT_FALSE(world.Has<RegenerateWallEvent>(EntityOf(*game, "Fields/Field1")));
}

TEST_F(StatUpgradeTest, APurchaseFollowsTheStartsPairingNotTheNamedEntity) {
  // Field 1's record names nothing: the start sizes field 1 by position, so a purchase must too.
  Json scene = Scene();
  Authored(scene, "Pads/Field1", "UpgradeComponentProvider")["entityToUpgrade"] = nullptr;
  SetMoney(100);
  {
    auto game = Start(scene);
    Buy(*game, "Pads/Field1");
    EXPECT_EQ(Get<BrickSpawnComponent>(*game, "Fields/Field1").BrickInColumn, 4);
    EXPECT_EQ(Get<BrickSpawnComponent>(*game, "Fields/Field0").BrickInColumn, 3);
  }
  auto reloaded = Start(scene);
  EXPECT_EQ(Get<BrickSpawnComponent>(*reloaded, "Fields/Field1").BrickInColumn, 4);
  EXPECT_EQ(Get<BrickSpawnComponent>(*reloaded, "Fields/Field0").BrickInColumn, 3);
}

TEST_F(StatUpgradeTest, AWallUpgradeAsksForTheNewCourseAndTheLabelInTheSamePass) {
  SetMoney(100);
  auto game = Start();
  Buy(*game, "Pads/Wall");
  ecs::World& world = game->World();
  for (const char* wall : {"Walls/Wall0", "Walls/Wall1"}) {
    SCOPED_TRACE(wall);
    EXPECT_TRUE(world.Has<RegenerateWallEvent>(EntityOf(*game, wall)));
    // The health news was read by the wall's rules later in the same pass (and deleted there).
    EXPECT_FALSE(world.Has<WallChangeHealthEvent>(EntityOf(*game, wall)));
  }
  EXPECT_EQ(game->Label("Canvas/Wall0Health"), "50/110");
  EXPECT_EQ(game->Label("Canvas/Wall1Health"), "50/110");
}

TEST_F(StatUpgradeTest, TheSellPointLabelFollowsEveryPurchase) {
  engine::Store().SetInt("UpgradeValueId_4", 2);
  SetMoney(100);
  auto game = Start();
  EXPECT_EQ(game->Label("SellPoint/Rate"), "7=10");
  Buy(*game, "Pads/Money");
  EXPECT_EQ(game->First<SellPointComponent>().MoneyForSale, 8);
  EXPECT_EQ(game->Label("SellPoint/Rate"), "8=10");
  EXPECT_TRUE(LogHas("прокачал"));
}

TEST_F(StatUpgradeTest, NewsAttachedBetweenPassesIsGoneBeforeAnyStatSeesIt) {
  auto game = Start();
  ecs::World& world = game->World();
  for (const char* path :
       {"Pads/Backpack", "Pads/Wall", "Pads/Field0", "Player", "Walls/Wall0", "Fields/Field0"})
    world.Add<UpgradeEntityEvent>(EntityOf(*game, path));
  game->Step();
  EXPECT_EQ(Read(*game), kAuthored);
}

}  // namespace
