// Pads, prices and purchases: what the player sees standing on a pad, and what is saved.
#include <climits>
#include <vector>

#include <gtest/gtest.h>

#include "engine/ui/UiElements.h"
#include "game/bricks/PlayerBackpackController.h"
#include "game/frame/Events.h"
#include "game/player/PlayerMoveComponent.h"
#include "game/upgrades/UpgradeFixture.h"
#include "game/upgrades/UpgradeRules.h"
#include "game/upgrades/UpgradeZoneView.h"
#include "game/upgrades/WeaponUpgradeInstance.h"
#include "game/wall/WallGenerationComponent.h"
#include "game/wall/WallHealthComponent.h"
#include "support/WatchedStore.h"

using namespace Client;
using namespace upgradetest;

namespace {

class UpgradeZoneTest : public UpgradeFixture {};

TEST(UpgradePriceTest, RisesByTheFactorRoundedUpInSinglePrecision) {
  std::vector<int> prices = {10};
  while (prices.size() < 7)
    prices.push_back(NextPrice(prices.back(), 1.5f));
  EXPECT_EQ(prices, (std::vector<int>{10, 15, 23, 35, 53, 80, 120}));
  EXPECT_EQ(NextPrice(50, 1.2f), 61);                // 50 * 1.2f is a hair above 60
  EXPECT_EQ(NextPrice(INT_MAX / 2, 3.0f), INT_MAX);  // saturates instead of wrapping
}

TEST_F(UpgradeZoneTest, StartRestoresLevelsPricesAndLabels) {
  engine::Store().SetInt("UpgradeValueId_0", 2);  // backpack: 10 → 15 → 23
  engine::Store().SetInt("UpgradeValueId_1", 5);  // mining at the top
  auto game = Start();
  EXPECT_EQ(Record(*game, "Pads/Backpack").CurrentLevel, 2);
  EXPECT_EQ(Record(*game, "Pads/Backpack").CurrentCost, 23);
  EXPECT_EQ(game->Label("Pads/Backpack/Cost"), "23");
  EXPECT_EQ(game->Label("Pads/Mining/Cost"), "MAX");
  EXPECT_EQ(game->Label("Pads/Field0/Cost"), "10");  // never bought
}

TEST_F(UpgradeZoneTest, StandingFillsTheMaskAndBuysALevel) {
  SetMoney(100);
  auto game = Start();
  Stand(*game, kBackpackPad, 1.0f);
  const float half = game->Object("Pads/Backpack/Mask").GetComponent<engine::Image>()->FillAmount();
  EXPECT_NEAR(half, 0.5f, 0.05f);
  EXPECT_EQ(Money(), 100);
  game->StepSeconds(1.1f);  // full at 2 s: the level is bought in the next pass
  EXPECT_EQ(Money(), 90);
  EXPECT_EQ(game->Saved("UpgradeValueId_0"), 1);
  EXPECT_EQ(game->Label("Pads/Backpack/Cost"), "15");
  EXPECT_EQ(game->Label("Canvas/Money"), "90");  // the money label followed in the same pass
  EXPECT_EQ(coins, 1);
  EXPECT_EQ(tutorialSteps, 1);
  EXPECT_LT(game->Object("Pads/Backpack/Mask").GetComponent<engine::Image>()->FillAmount(),
            0.2f);  // starts again
  game->StepSeconds(2.0f);
  EXPECT_EQ(Money(), 75);
  EXPECT_EQ(game->Label("Pads/Backpack/Cost"), "23");

  // Leaving at 1.9 s of a fill: the next visit starts from nothing.
  Stand(*game, kBackpackPad, 0.1f);  // still inside: the fill goes on
  Leave(*game);
  EXPECT_EQ(game->Object("Pads/Backpack/Mask").GetComponent<engine::Image>()->FillAmount(), 0.0f);
}

TEST_F(UpgradeZoneTest, APurchaseSavesTheMoneyAndTheLevelInOneUpdate) {
  auto watched = std::make_unique<testsupport::WatchedStore>();
  const testsupport::WatchedStore& store = *watched;
  engine::SetStore(std::move(watched));
  SetMoney(100);
  auto game = Start();
  Stand(*game, kBackpackPad, 2.1f);
  EXPECT_EQ(Money(), 90);
  const testsupport::WatchedStore::Group purchase = {"CurrentMoney", "UpgradeValueId_0"};
  EXPECT_EQ(store.GroupsWithAny({"UpgradeValueId_0"}), std::vector{purchase});
}

TEST_F(UpgradeZoneTest, TheGateComparesWithThePadsCopyUntilTheNextVisit) {
  struct Case {
    int money;
    float seconds;
    int levelAfter;
    int moneyAfter;
  };
  // Prices 23 then 35 (saved level 2). With 40 the second gate compares 17 with the copy's 23 and
  // stays shut; with 60 two levels are bought in a row, the second gate also using 23.
  for (const Case& c : {Case{40, 7.0f, 3, 17}, Case{60, 4.5f, 4, 2}, Case{23, 3.0f, 3, 0}}) {
    SCOPED_TRACE(c.money);
    engine::Store().SetInt("UpgradeValueId_0", 2);
    SetMoney(c.money);
    auto game = Start();
    Stand(*game, kBackpackPad, c.seconds);
    EXPECT_EQ(Record(*game, "Pads/Backpack").CurrentLevel, c.levelAfter);
    EXPECT_EQ(Money(), c.moneyAfter);
    Leave(*game);
    Stand(*game, kBackpackPad, 3.0f);  // a fresh copy: 35 (or 53) against what is left
    EXPECT_EQ(Record(*game, "Pads/Backpack").CurrentLevel, c.levelAfter);
  }
}

TEST_F(UpgradeZoneTest, ARefusedActionShowsNoCoinsAndKeepsTheVisitsAllowance) {
  // Level 2 at entry: three actions allowed. Money 50: 23 is paid (27 left); the stale copy opens
  // the gate again, but the real price is 35, so the second action buys nothing.
  engine::Store().SetInt("UpgradeValueId_0", 2);
  SetMoney(50);
  auto game = Start();
  Stand(*game, kBackpackPad, 4.5f);
  EXPECT_EQ(Record(*game, "Pads/Backpack").CurrentLevel, 3);
  EXPECT_EQ(Money(), 27);
  EXPECT_EQ(coins, 1);
  EXPECT_EQ(game->Object("Pads/Backpack").GetComponent<UpgradeZoneView>()->needUpgrade, 2);
  // Money comes in while the character stays: both remaining actions buy (35, then 53), reaching
  // the top in this same visit.
  SetMoney(200);
  game->StepSeconds(4.5f);
  EXPECT_EQ(Record(*game, "Pads/Backpack").CurrentLevel, 5);
  EXPECT_EQ(Money(), 200 - 35 - 53);
  EXPECT_EQ(coins, 3);
  EXPECT_EQ(game->Label("Pads/Backpack/Cost"), "MAX");
  game->StepSeconds(3.0f);  // at the top the gate stays shut
  EXPECT_EQ(Money(), 200 - 35 - 53);
}

TEST_F(UpgradeZoneTest, AVisitAllowsTheLevelsLeftAtEntry) {
  engine::Store().SetInt("UpgradeValueId_1", 3);  // mining, level 3 of 5: two actions this visit
  SetMoney(10000);
  auto game = Start();
  Stand(*game, kMiningPad, 7.0f);
  EXPECT_EQ(Record(*game, "Pads/Mining").CurrentLevel, 5);
  EXPECT_EQ(coins, 2);
  EXPECT_EQ(game->Label("Pads/Mining/Cost"), "MAX");
}

TEST_F(UpgradeZoneTest, ARecordWithIdMinusOneIsSkippedAndHoldsNoPadBack) {
  Json scene = Scene();
  Authored(scene, "Pads/Backpack", "UpgradeComponentProvider")["UpgradeId"] = -1;
  SetMoney(100);
  auto game = Start(scene);
  EXPECT_TRUE(LogHas("UpgradeId -1"));
  ecs::World& world = game->World();
  world.Add<UpgradeLevelEvent>(EntityOf(*game, "Pads/Backpack"));
  world.Add<UpgradeLevelEvent>(EntityOf(*game, "Pads/Mining"));
  game->Step();
  EXPECT_EQ(Record(*game, "Pads/Backpack").CurrentLevel, 0);
  EXPECT_FALSE(world.Has<UpgradeLevelEvent>(EntityOf(*game, "Pads/Backpack")));
  EXPECT_EQ(Record(*game, "Pads/Mining").CurrentLevel, 1);  // the pad after it is still served
  EXPECT_EQ(Money(), 90);
  EXPECT_EQ(game->Saved("UpgradeValueId_-1", -5), -5);  // nothing saved under the non-id
  // Standing on it fills nothing and flies no coins.
  Stand(*game, kBackpackPad, 3.0f);
  EXPECT_EQ(coins, 0);
  EXPECT_EQ(Money(), 90);
}

TEST_F(UpgradeZoneTest, StoredLevelsOutsideTheRangeAreHeldToIt) {
  engine::Store().SetInt("UpgradeValueId_0", INT_MAX);  // would hang the price loop
  engine::Store().SetInt("UpgradeValueId_6", -3);       // would shrink the walls
  auto game = Start();
  const UpgradeComponent& backpack = Record(*game, "Pads/Backpack");
  EXPECT_EQ(backpack.CurrentLevel, 5);
  EXPECT_EQ(backpack.CurrentCost, 80);  // five rises from 10
  EXPECT_EQ(game->Label("Pads/Backpack/Cost"), "MAX");
  EXPECT_EQ(game->First<PlayerBackpackController>().MaxBricks, 15);
  EXPECT_EQ(Record(*game, "Pads/Wall").CurrentLevel, 0);
  EXPECT_EQ(Get<WallHealthComponent>(*game, "Walls/Wall0").MaxHealth, 100);
  EXPECT_EQ(Get<WallGenerationComponent>(*game, "Walls/Wall0").ColumnCount, 3);
  EXPECT_EQ(LogCount("outside 0..5"), 2);  // said once per record
  game->Step(10);
  EXPECT_EQ(LogCount("outside 0..5"), 2);
}

TEST_F(UpgradeZoneTest, ATurretPadOpensTheWindowOncePerVisit) {
  auto game = Start();  // no money: a turret pad does not care
  const auto& window = game->Object("Canvas/TurretUpgrade/Window");
  Stand(*game, kTurretPad, 1.5f);
  EXPECT_FALSE(window.ActiveSelf());
  game->StepSeconds(0.6f);
  EXPECT_TRUE(window.ActiveSelf());
  EXPECT_EQ(game->Label("Canvas/TurretUpgrade/Window/Title"), "TURRET 3");
  EXPECT_EQ(skipHidden, 1);
  game->Click("Canvas/TurretUpgrade/Window/Close");
  EXPECT_EQ(skipShown, 1);
  game->StepSeconds(5.0f);  // still standing: blocked until the character leaves
  EXPECT_FALSE(window.ActiveSelf());
  Leave(*game);
  Stand(*game, kTurretPad, 2.1f);
  EXPECT_TRUE(window.ActiveSelf());
  EXPECT_EQ(skipHidden, 2);
}

}  // namespace
