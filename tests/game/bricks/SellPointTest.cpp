// The sell point: the hand-over ticker of a visit, the hop onto the table, the batch accounting and
// its pay, and the authoring the sell point refuses at load.
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "ecs/Ecs.h"
#include "engine/assets/SceneLoader.h"
#include "engine/core/Errors.h"
#include "engine/core/Random.h"
#include "engine/math/Format.h"
#include "engine/scene/Scene.h"
#include "game/bricks/CoinAnimationView.h"
#include "game/bricks/EconomyScene.h"
#include "game/bricks/PlayerBackpackController.h"
#include "game/bricks/SellPointCollision.h"
#include "game/bricks/SellPointComponent.h"
#include "game/bricks/SellPointSystem.h"
#include "game/frame/Events.h"
#include "game/frame/FeatureCalls.h"
#include "support/ExpectNear.h"
#include "support/GameTest.h"
#include "support/RuleHarness.h"

using namespace engine;
using namespace Client;
using economytest::GiveBricks;
using economytest::kInside;
using economytest::kOutside;
using economytest::SellSetup;
using testsupport::RuleHarness;

namespace {

// Plays sales on the small economy scene, either by placing the character in the zone and letting
// time run or by calling SellBrick directly. A hand-over moves a brick from the backpack to a slot
// and leaves counts in SellEvent and RemoveBrickEvent; the pass of the next frame adds them to
// CurrentBrick and pays when the batch is full. That one-frame gap is why many waits run slightly
// past a tick. The balance is kept in the store, so tests that need a certain start write it
// before the scene is built.
class SellPointTest : public testsupport::GameTest {
 protected:
  // Hands the scene over after one step, with the character still outside the zone, so no visit
  // has begun and a test can fill the backpack first.
  std::unique_ptr<RuleHarness> Game(const SellSetup& setup = {}) {
    auto game = RuleHarness::FromJson(economytest::EconomySceneJson(setup));
    game->Step();
    return game;
  }
  static PlayerBackpackController& Backpack(RuleHarness& game) {
    return game.First<PlayerBackpackController>();
  }
  static SellPointComponent& Sell(RuleHarness& game) { return game.First<SellPointComponent>(); }
  static SellPointCollision& Zone(RuleHarness& game) {
    return *game.Object("SellPoint/SellZone").GetComponent<SellPointCollision>();
  }
  // Index 0 is enough because the scene has a single character; with two backpacks this and
  // Backpack() could mean different ones.
  static ecs::Entity BackpackEntity(RuleHarness& game) {
    return game.World().GetQuery<PlayerBackpackController>().GetEntity(0);
  }
  static ecs::Entity SellEntity(RuleHarness& game) {
    return game.World().GetQuery<SellPointComponent>().GetEntity(0);
  }
  // Bricks on the table, by slot name.
  static std::vector<std::string> Table(RuleHarness& game) {
    std::vector<std::string> out;
    // A brick that is gone or has no parent shows as "?", so a comparison fails with a readable
    // list instead of a crash.
    for (const Ref<SceneNode>& b : Sell(game).SellCubes)
      out.push_back(b.Get() != nullptr && b->Parent() != nullptr ? b->Parent()->Object().Name() : "?");
    return out;
  }
};

// Returns the loader's message, or "accepted" when nothing was thrown. Other exception types pass
// through and fail the test. The file name is handed in so that a case can look for it in the
// message.
std::string LoadFailure(const std::string& sceneJson) {
  try {
    engine::LoadSceneJson(engine::Json::parse(sceneJson), "sell.scene.json");
  } catch (const engine::LoadError& e) {
    return e.what();
  }
  return "accepted";
}

TEST_F(SellPointTest, TwelveBricksPayOneBatchAndLeaveTwoOnTheTable) {
  engine::Store().SetInt("CurrentMoney", 5);
  std::vector<std::string> guide;
  Calls().NextTutorialStep = [&](int step, int arrow, std::string_view name, bool finish) {
    guide.push_back(engine::Format("{0} {1} {2} {3}", step, arrow, name, finish ? "finish" : "go on"));
  };
  auto game = Game({.batch = 10, .slots = 10, .pay = 25, .interval = 0.5f});
  GiveBricks(*game, 12);
  game->Place("Player", kInside);
  game->Step();
  EXPECT_TRUE(Zone(*game).isPlayerStay);
  EXPECT_EQ(Zone(*game).bricksListCount, 12);

  game->StepSeconds(0.5f * 9 + 0.05f);  // nine hand-overs
  EXPECT_EQ(Sell(*game).CurrentBrick, 9);
  EXPECT_EQ(game->Label("SellPoint/Counter"), "9/10");
  EXPECT_EQ(game->Saved("CurrentMoney"), 5);
  EXPECT_TRUE(guide.empty());
  const std::vector<Ref<SceneNode>> firstBatch = Sell(*game).SellCubes;

  // The draws the sale's coin shower will make: one shower, so as many coins as its first draw says.
  Random draws = GlobalRandom();
  game->StepSeconds(0.5f);  // the tenth, and the pass after it pays
  EXPECT_EQ(game->Saved("CurrentMoney"), 30);
  EXPECT_EQ(game->Label("Canvas/Money/Text"), "30");  // in the same pass
  EXPECT_EQ(Sell(*game).CurrentBrick, 0);
  EXPECT_TRUE(Sell(*game).SellCubes.empty());
  EXPECT_EQ(game->Label("SellPoint/Counter"), "0/10");
  EXPECT_EQ(game->CountOf("Coin"), draws.Range(1, 5));                  // one shower per paid batch
  EXPECT_EQ(guide, std::vector<std::string>{"5 -1 SellBricks go on"});  // once per paid batch

  game->StepSeconds(1.2f);  // the eleventh and twelfth; the paid batch has shrunk away meanwhile
  for (const Ref<SceneNode>& b : firstBatch)
    EXPECT_FALSE(b);
  EXPECT_EQ(Table(*game), (std::vector<std::string>{"Slot0", "Slot1"}));
  EXPECT_EQ(Sell(*game).CurrentBrick, 2);
  EXPECT_EQ(game->Label("SellPoint/Counter"), "2/10");
  EXPECT_TRUE(Backpack(*game).BricksList.empty());
  game->StepSeconds(0.5f);
  EXPECT_FALSE(Zone(*game).IsHandingOver());  // the visit's bricks are all handed over
  EXPECT_EQ(game->Saved("CurrentMoney"), 30);
  EXPECT_EQ(guide.size(), 1u);
  EXPECT_EQ(engine::RuntimeErrorCount(), 0);
}

TEST_F(SellPointTest, BricksLeaveFromTheTopAndHopOntoTheirSlot) {
  auto game = Game();
  GiveBricks(*game, 3);
  // GiveBricks lists the bottom brick first, so the back of the list is the top one. The reference
  // follows the brick to its new parent.
  const Ref<SceneNode> top = Backpack(*game).BricksList.back();
  game->Place("Player", kInside);
  game->StepSeconds(0.5f + 0.05f);
  ASSERT_EQ(Sell(*game).SellCubes.size(), 1u);
  EXPECT_EQ(Sell(*game).SellCubes[0], top);
  EXPECT_EQ(top->Parent(), &game->Object("SellPoint/Slots/Slot0").Node());
  // 0.3 s after the hand-over the hop is over, and the second brick isn't due until 1.0 s into the
  // visit.
  game->StepSeconds(0.25f);  // the hop takes 0.2 s and ends on the slot, turned as the slot
  testsupport::ExpectNear(top->LocalPosition(), Vec3(0.0f));
  // The dot product is squared because a quaternion and its negative are the same turn: both 1 and
  // -1 count as a match.
  EXPECT_NEAR(glm::dot(top->LocalRotation(), IdentityQuat()) * glm::dot(top->LocalRotation(), IdentityQuat()),
              1.0f, 1e-5f);
}

TEST_F(SellPointTest, LeavingEndsTheVisitAndALaterVisitContinuesTheBatch) {
  auto game = Game();
  GiveBricks(*game, 3);
  game->Place("Player", kInside);
  game->StepSeconds(0.5f + 0.1f);  // one hand-over
  game->Place("Player", kOutside);
  // Six intervals long, so a ticker that outlived the visit would have taken the two remaining
  // bricks.
  game->StepSeconds(3.0f);
  EXPECT_FALSE(Zone(*game).isPlayerStay);
  EXPECT_FALSE(Zone(*game).IsHandingOver());
  EXPECT_EQ(Table(*game), std::vector<std::string>{"Slot0"});
  EXPECT_EQ(Backpack(*game).BricksList.size(), 2u);
  EXPECT_EQ(Sell(*game).CurrentBrick, 1);
  EXPECT_EQ(game->Saved("CurrentMoney"), 0);

  game->Place("Player", kInside);
  // The new visit waits a full interval of its own, so its bricks come at 0.5 and 1.0 s and take
  // the next free slots.
  game->StepSeconds(1.0f + 0.1f);
  EXPECT_EQ(Table(*game), (std::vector<std::string>{"Slot0", "Slot1", "Slot2"}));
  EXPECT_EQ(Sell(*game).CurrentBrick, 3);
  EXPECT_EQ(game->Label("SellPoint/Counter"), "3/10");
}

TEST_F(SellPointTest, AQuickReEntryStartsOneFreshTickerAndNeverDoublesTheRate) {
  auto game = Game({.interval = 0.5f});
  GiveBricks(*game, 20);
  game->Place("Player", kInside);
  game->StepSeconds(0.3f);
  game->Place("Player", kOutside);
  // Steps in between let the exit be seen before the character is back; two placements without a
  // step would look like one unbroken stay.
  game->Step(2);
  game->Place("Player", kInside);
  game->Step(2);
  const size_t before = Backpack(*game).BricksList.size();
  EXPECT_EQ(before, 20u);  // the first visit ended before its first tick
  game->StepSeconds(3.0f);
  // One ticker, one brick per 0.5 s: six in three seconds, not twelve.
  EXPECT_EQ(before - Backpack(*game).BricksList.size(), 6u);
  EXPECT_EQ(Sell(*game).CurrentBrick, 6);
}

TEST_F(SellPointTest, TwoHandOversBetweenPassesBothCount) {
  auto game = Game({.batch = 10, .slots = 12});
  GiveBricks(*game, 5);
  ecs::World& world = game->World();
  SellPointCollision& zone = Zone(*game);
  // Set by hand, since nobody walks in here and so no visit fills it in.
  zone.bricksListCount = 5;
  ASSERT_TRUE(zone.SellBrick(world, BackpackEntity(*game), SellEntity(*game)));
  ASSERT_TRUE(zone.SellBrick(world, BackpackEntity(*game), SellEntity(*game)));
  // The second hand-over raises the count of the waiting event. If it replaced the event, one
  // brick would be lost from the batch.
  EXPECT_EQ(world.Get<SellEvent>(SellEntity(*game)).Count, 2);
  EXPECT_EQ(world.Get<RemoveBrickEvent>(BackpackEntity(*game)).Count, 2);
  EXPECT_EQ(Backpack(*game).BricksList.size(), 3u);
  EXPECT_EQ(zone.bricksListCount, 3);
  game->Step();
  EXPECT_EQ(Sell(*game).CurrentBrick, 2);
  EXPECT_FALSE(world.Has<SellEvent>(SellEntity(*game)));
}

TEST_F(SellPointTest, ASlowFrameHandsOverSeveralBricksAndEveryOneCountsTowardsTheBatch) {
  // Three ticks fall due in each long frame; a batch completed mid-frame pays once and the brick
  // after it starts the next batch.
  engine::Store().SetInt("CurrentMoney", 0);
  // Six slots for a batch of four, because all six bricks lie on the table before the pass that
  // pays.
  auto game = Game({.batch = 4, .slots = 6, .pay = 7, .interval = 0.1f});
  GiveBricks(*game, 6);
  game->Place("Player", kInside);
  game->Step();
  // Three intervals of 0.1 s and a little more, so that rounding can't push the third tick into
  // the next frame.
  game->SetDt(0.3f + 1e-4f);
  game->Step();  // three hand-overs
  EXPECT_EQ(Sell(*game).SellCubes.size(), 3u);
  // Within a frame the pass runs before the ticker, so the new three wait for the next pass.
  game->Step();  // the pass counts them; three more
  EXPECT_EQ(Sell(*game).CurrentBrick, 3);
  game->SetDt(1.0f / 60.0f);
  game->Step();  // the pass counts them: 3 + 3 = one batch of 4 and 2 over
  EXPECT_EQ(game->Saved("CurrentMoney"), 7);
  EXPECT_EQ(Sell(*game).CurrentBrick, 2);
  EXPECT_EQ(Sell(*game).SellCubes.size(), 2u);  // the two over stay on the table
  EXPECT_TRUE(Backpack(*game).BricksList.empty());
}

TEST_F(SellPointTest, WithEverySlotTakenTheBrickWaitsOnTheBackUntilTheBatchPays) {
  auto game = Game({.batch = 3, .slots = 3, .pay = 4});
  GiveBricks(*game, 4);
  ecs::World& world = game->World();
  SellPointCollision& zone = Zone(*game);
  zone.bricksListCount = 4;
  for (int i = 0; i < 3; ++i)
    ASSERT_TRUE(zone.SellBrick(world, BackpackEntity(*game), SellEntity(*game)));
  // A refused hand-over changes nothing: the brick stays on the back and the removal count stays
  // at 3.
  EXPECT_FALSE(zone.SellBrick(world, BackpackEntity(*game), SellEntity(*game)));  // the table is full
  EXPECT_EQ(Backpack(*game).BricksList.size(), 1u);
  EXPECT_EQ(world.Get<RemoveBrickEvent>(BackpackEntity(*game)).Count, 3);
  game->Step();  // pays and clears the table
  EXPECT_EQ(game->Saved("CurrentMoney"), 4);
  // The paid bricks may still be shrinking on their slots, yet the next one is taken at once.
  EXPECT_TRUE(zone.SellBrick(world, BackpackEntity(*game), SellEntity(*game)));
  EXPECT_EQ(Table(*game), std::vector<std::string>{"Slot0"});
}

TEST_F(SellPointTest, AnEmptyBackpackEndsTheVisitAtItsFirstTick) {
  auto game = Game();
  game->Place("Player", kInside);
  game->Step(2);
  // A visit starts even with nothing to sell; the ticker finds that out at its first tick, 0.5 s
  // in.
  EXPECT_TRUE(Zone(*game).IsHandingOver());
  game->StepSeconds(0.6f);
  EXPECT_FALSE(Zone(*game).IsHandingOver());
  EXPECT_TRUE(Sell(*game).SellCubes.empty());
  EXPECT_EQ(game->Count<SellEvent>(), 0);
}

TEST_F(SellPointTest, TheBatchPaysWhenTheCountReachesTheBatchSizeEvenFromAnAuthoredStartAbove) {
  engine::Store().SetInt("CurrentMoney", 0);
  // The count goes from 8 to 9, past the batch of 5 without ever being equal to it, so a test for
  // equality would never pay. Afterwards it is back at 0, not at 9 - 5 = 4.
  auto game = Game({.batch = 5, .slots = 5, .pay = 9, .currentBrick = 8});
  GiveBricks(*game, 1);
  game->Place("Player", kInside);
  game->StepSeconds(0.6f);
  EXPECT_EQ(game->Saved("CurrentMoney"), 9);
  EXPECT_EQ(Sell(*game).CurrentBrick, 0);
}

TEST_F(SellPointTest, PayingSaturatesTheMoney) {
  // Adding 25 here would go 20 past the largest int; the balance stops at the top instead of
  // turning negative.
  engine::Store().SetInt("CurrentMoney", std::numeric_limits<int>::max() - 5);
  auto game = Game({.batch = 1, .slots = 1, .pay = 25});
  GiveBricks(*game, 1);
  game->Place("Player", kInside);
  game->StepSeconds(0.6f);
  EXPECT_EQ(game->Saved("CurrentMoney"), std::numeric_limits<int>::max());
  EXPECT_EQ(game->Label("Canvas/Money/Text"), "2147483647");
}

TEST_F(SellPointTest, APaidBatchShrinksAndSlidesAwayOneBrickAfterAnother) {
  auto game = Game({.batch = 3, .slots = 3, .pay = 1, .interval = 0.5f});
  GiveBricks(*game, 3);
  game->Place("Player", kInside);
  // Until the frame of the third hand-over: the pass that counts it comes in the next frame.
  for (int frame = 0; frame < 200 && Sell(*game).SellCubes.size() < 3; ++frame)
    game->Step();
  // Copied in the frame before the pay, while the table still lists the three bricks.
  const std::vector<Ref<SceneNode>> bricks = Sell(*game).SellCubes;
  ASSERT_EQ(bricks.size(), 3u);
  EXPECT_EQ(game->Saved("CurrentMoney"), 0);
  game->Step();
  EXPECT_EQ(game->Saved("CurrentMoney"), 1);
  // The a-th brick shrinks and slides over 0.2 s after 0.05 s × a, then goes.
  game->StepSeconds(0.06f);  // 0.083 s since the pay
  // At 0.083 s the first brick is about two fifths through its 0.2 s, and the third doesn't start
  // until 0.1 s.
  ASSERT_TRUE(bricks[0] && bricks[2]);
  EXPECT_LT(bricks[0]->LocalScale().x, 0.99f);
  EXPECT_GT(bricks[0]->LocalPosition().x, 0.1f);
  testsupport::ExpectNear(bricks[2]->LocalScale(), Vec3(1.0f));  // still waiting for its turn
  game->StepSeconds(0.15f);                                      // 0.233 s
  EXPECT_FALSE(bricks[0]);
  ASSERT_TRUE(bricks[2]);
  // The third has run for 0.233 - 0.1 = 0.133 s, two thirds of its way, and ends at 0.3 s.
  EXPECT_LT(bricks[2]->LocalScale().x, 0.9f);
  EXPECT_GT(bricks[2]->LocalPosition().x, 0.5f);
  game->StepSeconds(0.1f);
  EXPECT_FALSE(bricks[2]);
}

TEST_F(SellPointTest, ASellPointThatCouldNeverPayOrWouldRunOutOfSlotsIsRefusedAtLoad) {
  struct Case {
    const char* what;
    SellSetup setup;
    const char* message;
  };
  // Each row breaks one rule and keeps the others, so the message can come from that rule alone.
  const Case cases[] = {
      {"batch of zero", {.batch = 0, .slots = 3}, "MaxBricksForSale must be at least 1, got 0"},
      {"negative batch", {.batch = -2, .slots = 3}, "MaxBricksForSale must be at least 1, got -2"},
      {"too few slots",
       {.batch = 10, .slots = 9},
       "a batch of 10 bricks needs as many slots in PointMove, it has 9"},
      {"negative start", {.batch = 10, .slots = 10, .currentBrick = -1}, "CurrentBrick cannot start below 0"},
      {"negative pay", {.batch = 10, .slots = 10, .pay = -5}, "MoneyForSale cannot be negative"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string failure = LoadFailure(economytest::EconomySceneJson(c.setup));
    EXPECT_NE(failure.find(c.message), std::string::npos) << failure;
    EXPECT_NE(failure.find("sell.scene.json"), std::string::npos) << failure;
  }
  // The counterpart to the refusals: exactly as many slots as bricks is enough, so the limit lies
  // between 9 and 10.
  EXPECT_EQ(LoadFailure(economytest::EconomySceneJson({.batch = 10, .slots = 10})), "accepted");
}

}  // namespace
