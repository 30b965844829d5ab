// The money counter: the saved balance on the label, refreshes on ChangeMoneyCountEvent, and money
// arithmetic that never wraps or reads below zero.
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "ecs/Ecs.h"
#include "engine/core/Errors.h"
#include "engine/store/ProgressStore.h"
#include "game/bricks/EconomyScene.h"
#include "game/bricks/MoneyCounterComponent.h"
#include "game/frame/Events.h"
#include "support/GameTest.h"
#include "support/RuleHarness.h"

using namespace Client;
using testsupport::RuleHarness;

namespace {

// Checks the counter at two levels: its arithmetic directly against the store, and its label in a
// running scene. The balance lives in the store and not in the counter, so each case seeds the
// store before it reads, adds or loads a scene. A write reaches the listeners at once, while the
// label follows in the pass that finds a ChangeMoneyCountEvent.
constexpr int kMax = std::numeric_limits<int>::max();
constexpr int kMin = std::numeric_limits<int>::min();

class MoneyTest : public testsupport::GameTest {};

TEST_F(MoneyTest, SumsSaturateAtTheTopAndAtZero) {
  struct Case {
    int money, delta, sum;
  };
  // The sums are worked out without overflow: kMax - 5 + 25 would be 20 past the top and gives
  // kMax, 10 - 15 stops at 0, and kMin is a delta whose negation doesn't fit an int.
  const Case cases[] = {
      {0, 25, 25},          {100, -40, 60},     {40, -40, 0},    {10, -15, 0},         {0, kMin, 0},
      {kMax - 5, 25, kMax}, {kMax, kMax, kMax}, {kMax, 1, kMax}, {kMax, -1, kMax - 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.money) + " + " + std::to_string(c.delta));
    EXPECT_EQ(MoneyCounterComponent::SaturatedSum(c.money, c.delta), c.sum);
    engine::Store().SetInt("CurrentMoney", c.money);
    MoneyCounterComponent counter;
    int calls = 0;
    counter.AddMoneyListener([&] { ++calls; });
    EXPECT_EQ(counter.AddCurrentMoney(engine::Store(), c.delta), c.sum);
    // The default of -1 tells a missing key from a stored 0.
    EXPECT_EQ(engine::Store().GetInt("CurrentMoney", -1), c.sum);
    // One call per add, even where the balance stays as it was, as with kMax + 1.
    EXPECT_EQ(calls, 1);
  }
}

TEST_F(MoneyTest, AStoredBalanceBelowZeroReadsAsZeroAndEarnsFromZero) {
  engine::Store().SetInt("CurrentMoney", -40);
  MoneyCounterComponent counter;
  EXPECT_EQ(counter.GetCurrentMoney(engine::Store()), 0);
  EXPECT_EQ(counter.AddCurrentMoney(engine::Store(), 25), 25);  // not -15
}

// The label and the store agree from the first frame: a balance below zero is written back as 0 at
// the start, an absent one stays absent.
TEST_F(MoneyTest, TheLabelShowsTheSavedBalanceAtStartAndTheStoreAgrees) {
  struct Case {
    const char* what;
    int stored;  // kMin: never written
    const char* shown;
    int storedAfter;  // kMin: still never written
  };
  const Case cases[] = {{"first start", kMin, "0", kMin},
                        {"saved balance", 1234, "1234", 1234},
                        {"largest balance", kMax, "2147483647", kMax},
                        {"damaged store", -7, "0", 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    engine::SetStore(engine::MakeMemoryStore());
    if (c.stored != kMin) engine::Store().SetInt("CurrentMoney", c.stored);
    auto game = RuleHarness::FromJson(economytest::EconomySceneJson());
    game->Step();
    EXPECT_EQ(game->Label("Canvas/Money/Text"), c.shown);
    EXPECT_EQ(game->Saved("CurrentMoney", kMin), c.storedAfter);
  }
}

TEST_F(MoneyTest, AChangeMadeBetweenPassesShowsAfterTheNextPassAndTheListenersRanAtTheWrite) {
  auto game = RuleHarness::FromJson(economytest::EconomySceneJson());
  game->Step();
  ecs::World& world = game->World();
  const ecs::Entity counterEntity = world.GetQuery<MoneyCounterComponent>().GetEntity(0);
  MoneyCounterComponent& counter = game->First<MoneyCounterComponent>();
  // No balance reads as -1, so this stands for "not called yet".
  int heard = -1;
  counter.AddMoneyListener([&] { heard = counter.GetCurrentMoney(engine::Store()); });

  // As a view does between passes (a purchase in a window): write, then ask for the refresh.
  counter.SetCurrentMoney(engine::Store(), 70);
  world.Add<ChangeMoneyCountEvent>(counterEntity);
  EXPECT_EQ(heard, 70);
  EXPECT_EQ(game->Label("Canvas/Money/Text"), "0");
  game->Step();
  EXPECT_EQ(game->Label("Canvas/Money/Text"), "70");
  // The pass takes the event away, so one request gives one refresh.
  EXPECT_FALSE(world.Has<ChangeMoneyCountEvent>(counterEntity));

  // Without the event the label is left alone: it is not polled.
  counter.SetCurrentMoney(engine::Store(), 90);
  // Three passes go by with 90 in the store and no event.
  game->Step(3);
  EXPECT_EQ(game->Label("Canvas/Money/Text"), "70");
  EXPECT_EQ(engine::RuntimeErrorCount(), 0);
}

}  // namespace
