// The coin effect: earning coins from a world point into the money icon, spending coins out of it,
// the label's punch, and the one registered instance (also across a scene reload).
#include <algorithm>
#include <set>

#include <gtest/gtest.h>

#include "engine/core/Errors.h"
#include "engine/core/Random.h"
#include "engine/render/Camera.h"
#include "engine/scene/Scene.h"
#include "game/bricks/CoinAnimationView.h"
#include "game/bricks/CoinMoveView.h"
#include "game/bricks/EconomyScene.h"
#include "game/frame/SingleInstance.h"
#include "support/ExpectNear.h"
#include "support/GameTest.h"
#include "support/RuleHarness.h"

using namespace engine;
using Client::CoinAnimationView;
using Client::Live;
using testsupport::RuleHarness;

namespace {

// Runs the coin view inside a scene built from JSON and judges it by the coin objects it leaves
// there. Each test calls Game() first, because the instance that Live finds belongs to that scene
// and goes with it. Coins() is then read straight after an animation call, while the new coins
// still exist, and the tests step the clock to just before and just after the end of the flight to
// check both sides of the landing.
class CoinTest : public testsupport::GameTest {
 protected:
  std::unique_ptr<RuleHarness> Game() {
    auto game = RuleHarness::FromJson(economytest::EconomySceneJson());
    game->Step();
    return game;
  }
  // Destroyed objects are skipped because they stay listed until the frame ends. The pointers are
  // raw, so they may be followed only while the coins are in flight.
  static std::vector<SceneObject*> Coins(RuleHarness& game) {
    std::vector<SceneObject*> out;
    for (SceneObject* o : game.Scene().AllObjects())
      if (o->TemplateName() == "Coin" && !o->IsDestroyed()) out.push_back(o);
    return out;
  }
};

TEST_F(CoinTest, EarningMakesOneToFourCoinsOverThePointThatFlyIntoTheIconAndGo) {
  auto game = Game();
  CoinAnimationView* view = Live<CoinAnimationView>();
  ASSERT_NE(view, nullptr);
  const SceneNode& from = game->Object("SellPoint/CoinsFrom").Node();
  // The coins hang under a canvas icon, so their expected position is the world point projected
  // through the main camera.
  const Vec3 screen = Camera::Main(game->Scene())->WorldToScreenPoint(from.Position());
  const SceneNode& icon = game->Object("Canvas/Money/Icon").Node();
  // The number of coins varies from call to call; thirty rounds collect the sizes seen, and the
  // set must end up holding exactly 1, 2, 3 and 4.
  std::set<int> counts;
  for (int round = 0; round < 30; ++round) {
    view->StartAnimation(from);
    const std::vector<SceneObject*> coins = Coins(*game);
    counts.insert(static_cast<int>(coins.size()));
    ASSERT_GE(coins.size(), 1u);
    ASSERT_LE(coins.size(), 4u);
    for (SceneObject* coin : coins) {
      EXPECT_EQ(coin->Node().Parent(), &icon);
      // They appear on the screen where the point shows.
      EXPECT_NEAR(coin->Node().Position().x, screen.x, 0.01f);
      EXPECT_NEAR(coin->Node().Position().y, screen.y, 0.01f);
    }
    // Read from a coin while it still exists, so the test follows the configured duration.
    const float flight = coins.front()->GetComponent<Client::CoinMoveView>()->timeToMove;
    game->StepSeconds(flight - 0.05f);  // still on their way
    EXPECT_EQ(Coins(*game).size(), coins.size());
    // Moves from 0.05 s before the landing to 0.05 s after it, which also leaves no coin behind to
    // spoil the next round's count.
    game->StepSeconds(0.1f);  // landed on the icon and gone
    EXPECT_EQ(game->CountOf("Coin"), 0);
  }
  EXPECT_EQ(counts, (std::set<int>{1, 2, 3, 4}));
  EXPECT_EQ(RuntimeErrorCount(), 0);
}

TEST_F(CoinTest, EarningCoinsLandOnTheIconAndPunchTheLabelBackToItsSize) {
  auto game = Game();
  SceneNode& label = game->Object("Canvas/Money/Text").Node();
  const Vec3 rest = label.LocalScale();
  Live<CoinAnimationView>()->StartAnimation(game->Object("SellPoint/CoinsFrom").Node());
  std::vector<SceneObject*> coins = Coins(*game);
  const float flight = coins.front()->GetComponent<Client::CoinMoveView>()->timeToMove;
  game->StepSeconds(flight - 1.0f / 60.0f);
  for (SceneObject* coin : coins)  // one frame from the end: nearly home
    EXPECT_LT(glm::length(coin->Node().LocalPosition()), 40.0f);
  // The punch is brief, so the peak is kept over 20 frames instead of trusting one sample.
  float widest = 0.0f;
  for (int frame = 0; frame < 20; ++frame) {
    game->Step();
    widest = std::max(widest, label.LocalScale().x);
  }
  EXPECT_GT(widest, rest.x * 1.05f);  // it swelled
  game->StepSeconds(0.5f);
  testsupport::ExpectNear(label.LocalScale(), rest);
}

TEST_F(CoinTest, SpendingCoinsLeaveTheIconForTheScreenPointOfTheDestination) {
  auto game = Game();
  const SceneNode& icon = game->Object("Canvas/Money/Icon").Node();
  const SceneNode& pad = game->Object("SellPoint").Node();
  const Vec3 end = Camera::Main(game->Scene())->WorldToScreenPoint(pad.Position());
  Live<CoinAnimationView>()->UpgradeAnimation(pad);
  const std::vector<SceneObject*> coins = Coins(*game);
  ASSERT_GE(coins.size(), 1u);
  ASSERT_LE(coins.size(), 4u);
  for (SceneObject* coin : coins)
    testsupport::ExpectNear(coin->Node().Position(), icon.Position());
  game->StepSeconds(0.4f - 1.0f / 60.0f);
  // Only x and y are compared. The allowance is 6% of the whole path plus 10 units, so a path of
  // 500 allows 40.
  for (SceneObject* coin : coins)
    EXPECT_LT(glm::length(Vec2(coin->Node().Position()) - Vec2(end)),
              0.06f * glm::length(Vec2(end - icon.Position())) + 10.0f);
  game->Step(2);
  EXPECT_EQ(game->CountOf("Coin"), 0);
}

TEST_F(CoinTest, ASecondInstanceDestroysItselfAndTheFirstStaysRegistered) {
  auto game = Game();
  CoinAnimationView* first = Live<CoinAnimationView>();
  SceneObject& extra = game->Scene().CreateObject("MoreCoins");
  extra.AddComponent<CoinAnimationView>();
  // The duplicate removes itself during this step, so the reference to its object must not be used
  // afterwards.
  game->Step();
  EXPECT_TRUE(game->Scene().Find("MoreCoins") == nullptr);
  EXPECT_EQ(Live<CoinAnimationView>(), first);
}

TEST_F(CoinTest, AnInstanceGoneWithItsSceneCountsAsAbsentAndTheNextSceneRegistersItsOwn) {
  {
    // The inner scope destroys the harness, and its scene with it, before the next lookup.
    auto game = Game();
    ASSERT_NE(Live<CoinAnimationView>(), nullptr);
  }
  EXPECT_EQ(Live<CoinAnimationView>(), nullptr);  // the reload's teardown took it

  auto game = Game();
  CoinAnimationView* view = Live<CoinAnimationView>();
  ASSERT_NE(view, nullptr);
  // Compares the owning object, which ties the instance to the new scene; an address differing
  // from the old one would prove little, since memory can be reused.
  EXPECT_EQ(&view->Object(), &game->Object("Canvas/Money"));
  view->StartAnimation(game->Object("SellPoint/CoinsFrom").Node());
  EXPECT_GE(game->CountOf("Coin"), 1);

  // Destroyed on its own, it stops counting at once, not only when it is removed at the frame's end.
  game->Scene().Destroy(&view->Object());
  EXPECT_EQ(Live<CoinAnimationView>(), nullptr);
}

}  // namespace
