// The first-run guide on the main map: which arrow shows, which reports go out, what is saved.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/analytics/AnalyticsClient.h"
#include "engine/audio/Vibration.h"
#include "engine/render/MeshRenderer.h"
#include "engine/store/ProgressStore.h"
#include "engine/ui/KeyboardStick.h"
#include "engine/ui/UiElements.h"
#include "game/bricks/PlayerBackpackController.h"
#include "game/frame/SingleInstance.h"
#include "game/frame/Sounds.h"
#include "game/shell/TutorialSingleton.h"
#include "game/wall/WallHealthComponent.h"
#include "support/GameTest.h"
#include "support/RuleHarness.h"

using namespace Client;
using testsupport::RuleHarness;

namespace {

const char* const kArrows[] = {"Tutorial/ArrowOre", "Tutorial/ArrowWall", "Tutorial/ArrowSellPoint",
                               "Tutorial/ArrowUpgrade"};

class TutorialTest : public testsupport::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    m_listener = engine::Analytics().AddListener([this](const engine::AnalyticsEvent& e) {
      if (e.name == "tutorial") reports.push_back(engine::ValueText(e.params.at(0).value));
    });
  }
  void TearDown() override {
    engine::Analytics().RemoveListener(m_listener);
    GameTest::TearDown();
  }
  std::unique_ptr<RuleHarness> Start() {
    auto game = RuleHarness::FromFile("scenes/main.scene.json");
    game->Step();
    return game;
  }
  // The index of the one arrow shown, -1 for none, -2 for several.
  static int ShownArrow(RuleHarness& game) {
    int shown = -1;
    for (int i = 0; i < 4; ++i)
      if (game.Object(kArrows[i]).ActiveSelf()) shown = shown == -1 ? i : -2;
    return shown;
  }
  static TutorialSingleton& Guide() { return *Live<TutorialSingleton>(); }

  std::vector<std::string> reports;
  int m_listener = -1;
};

TEST_F(TutorialTest, AWholeGuideShowsItsArrowsAndReportsEachStepOnce) {
  auto game = Start();
  ASSERT_NE(Live<TutorialSingleton>(), nullptr);
  EXPECT_EQ(ShownArrow(*game), 0);  // start: mine at the ore
  struct Step {
    int id, arrow;
    const char* name;
    bool finish;
    int shownAfter;
  };
  const Step steps[] = {
      {2, 1, "PickBrick_01", false, 1},  // a mined brick: go and repair
      {2, 1, "PickBrick_01", false, 1},  // a second mined brick changes nothing
      {4, 2, "PickBrick_02", false, 1},  // step 4 before the repair: ignored
      {3, 0, "WallFix", false, 0},      {4, 2, "PickBrick_02", false, 2},
      {5, -1, "SellBricks", false, -1},  // reaching step 5 hides every arrow and shows none
      {6, 3, "UpgradeZone", true, -1},   // finishing hides them too
  };
  for (const Step& s : steps) {
    Guide().NextTutorialStep(s.id, s.arrow, s.name, s.finish);
    EXPECT_EQ(ShownArrow(*game), s.shownAfter) << s.name;
  }
  EXPECT_EQ(reports, (std::vector<std::string>{"01_PickBrick_01", "02_WallFix", "03_PickBrick_02",
                                               "04_SellBricks", "05_UpgradeZone"}));
  EXPECT_EQ(game->Saved("TutorialCompliete"), 1);
}

TEST_F(TutorialTest, BuyingBeforeTheSaleStillFinishesWithoutAReport) {
  auto game = Start();
  Guide().NextTutorialStep(2, 1, "PickBrick_01", false);
  Guide().NextTutorialStep(6, 3, "UpgradeZone", true);
  EXPECT_EQ(ShownArrow(*game), -1);
  EXPECT_EQ(game->Saved("TutorialCompliete"), 1);
  EXPECT_EQ(reports, (std::vector<std::string>{"01_PickBrick_01"}));
}

TEST_F(TutorialTest, WhatTheStoreSaysDecidesTheStart) {
  struct Case {
    const char* why;
    int wave, wallDone, finished;
    bool active;
    int step;
  };
  const Case cases[] = {
      {"fresh", 1, 0, 0, true, 1},
      {"repair done in an earlier run", 1, 1, 0, true, 3},
      {"a flag stored as 2 reads as set", 1, 2, 0, true, 3},
      {"past the first wave", 2, 0, 0, false, 0},
      {"finished", 1, 0, 1, false, 0},
      {"finished, stored as -1", 1, 0, -1, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    engine::SetStore(engine::MakeMemoryStore());
    engine::Store().SetInt("CurrentWave", c.wave);
    engine::Store().SetInt("IsWallTutorialCompliete", c.wallDone);
    engine::Store().SetInt("TutorialCompliete", c.finished);
    auto game = Start();
    EXPECT_EQ(Guide().tutorialIsActive, c.active);
    EXPECT_EQ(Guide().currentStepTutorial, c.step);
    EXPECT_EQ(ShownArrow(*game), c.active ? 0 : -1);
  }
}

// With the ore beyond the screen's right side the edge hint points there, and goes
// once the ore is in view or the guide has no arrow on show.
TEST_F(TutorialTest, TheEdgeHintPointsToAnArrowOutOfView) {
  auto game = Start();
  game->Place("Player", engine::Vec3(-10, 0, -6));  // far left of the ore, which is off the right side
  game->Step();
  engine::SceneObject& hint = game->Object("Canvas/Pointers/Tutorial");
  ASSERT_EQ(ShownArrow(*game), 0);
  EXPECT_TRUE(hint.ActiveSelf());
  EXPECT_EQ(game->Object("Canvas/Pointers/Tutorial/Image").GetComponent<engine::Image>()->sprite,
            "arrow_right");

  // Near enough to see the ore, too far to mine it (mining would move the guide on).
  game->Place("Player", game->Object("Tutorial/ArrowOre").Node().Position() * engine::Vec3(1, 0, 1) +
                            engine::Vec3(-3, 0, -4));
  game->StepSeconds(1.0f);  // the camera follows
  ASSERT_EQ(ShownArrow(*game), 0);
  EXPECT_FALSE(hint.ActiveSelf());

  game->Place("Player", engine::Vec3(0, 0, -6));
  Guide().NextTutorialStep(Guide().currentStepTutorial + 1, -1, "PickBrick_01", true);
  game->StepSeconds(1.0f);
  EXPECT_EQ(ShownArrow(*game), -1);
  EXPECT_FALSE(hint.ActiveSelf());  // nothing on show, nothing to point at
}

TEST_F(TutorialTest, AReloadedSceneHasItsOwnGuide) {
  {
    auto first = Start();
    Guide().NextTutorialStep(2, 1, "PickBrick_01", false);
  }
  EXPECT_EQ(Live<TutorialSingleton>(), nullptr);  // gone with its scene
  auto second = Start();
  ASSERT_NE(Live<TutorialSingleton>(), nullptr);
  EXPECT_EQ(Guide().currentStepTutorial, 1);  // nothing but the saved flags carries over
  Guide().NextTutorialStep(2, 1, "PickBrick_01", false);
  EXPECT_EQ(ShownArrow(*second), 1);
}

// --- The guide played through, as a player who goes where it points ---------------------------
//
// The player walks with the keyboard stick (a player's input, one frame at a time) towards whatever
// the guide shows: the arrow on show, or after the sale a pad that pulses. Every frame the arrow on
// show must stand where the step can be made: the ore only with room in the backpack, the wall and
// the sell point only with bricks to give, the wall only while its repair is pending, and no arrow
// once the sale is made. A detour (a field first, the wall repaired first) is played before following.

constexpr const char* kFullGuide[] = {"01_PickBrick_01", "02_WallFix", "03_PickBrick_02", "04_SellBricks",
                                      "05_UpgradeZone"};

class GuidePlayTest : public TutorialTest {
 protected:
  void TearDown() override {
    engine::KeyboardStick() = engine::Vec2(0.0f);
    TutorialTest::TearDown();
  }
  static engine::Vec2 Flat(engine::Vec3 v) { return {v.x, v.z}; }
  static PlayerBackpackController& Backpack(RuleHarness& game) {
    return game.First<PlayerBackpackController>();
  }
  static int TutorialWallHealth(RuleHarness& game) {
    auto& walls = game.World().GetQuery<WallHealthComponent>();
    for (int k : walls)
      if (walls.Get<WallHealthComponent>(k).IsTutorialWall)
        return walls.Get<WallHealthComponent>(k).CurrentHealth;
    return -1;
  }
  // The pad the guide makes pulse (its floor brightened), if any.
  static engine::SceneObject* PulsingPad(RuleHarness& game) {
    for (engine::SceneNode* pad : game.Object("UpgradePads").Node().Children())
      if (auto* floor = pad->Object().GetComponentInChildren<engine::MeshRenderer>(); floor->tint.x > 1.05f)
        return &pad->Object();
    return nullptr;
  }

  // Walks towards `goal` for one frame; stands still within `reach`. A walk that makes no headway
  // for half a second (a table or a post in the way) sidesteps for a moment.
  void WalkOneFrame(RuleHarness& game, engine::Vec2 goal, float reach) {
    const engine::Vec2 at = Flat(game.Object("Player").Node().Position());
    const engine::Vec2 to = goal - at;
    engine::Vec2 stick(0.0f);
    if (glm::length(to) > reach) {
      stick = glm::normalize(to);
      if (game.Elapsed() - m_progressAt > 0.5f) m_sidestepUntil = game.Elapsed() + 0.4f;
      if (game.Elapsed() < m_sidestepUntil) stick = engine::Vec2(-stick.y, stick.x);
      if (glm::length(to) < m_best - 0.05f || game.Elapsed() < m_sidestepUntil) {
        m_best = glm::length(to);
        m_progressAt = game.Elapsed();
      }
    } else {
      m_best = 1e9f;
      m_progressAt = game.Elapsed();
    }
    if (glm::length(goal - m_goal) > 0.01f) {
      m_goal = goal;
      m_best = 1e9f;
      m_progressAt = game.Elapsed();
    }
    engine::KeyboardStick() = stick;
    game.Step();
  }

  // The arrow on show stands where the current step can be made.
  void ExpectArrowWhereTheStepCanBeMade(RuleHarness& game) {
    const int step = Guide().currentStepTutorial;
    const int shown = ShownArrow(game);
    const PlayerBackpackController& backpack = Backpack(game);
    const int carried = backpack.GetCurrentBricks();
    SCOPED_TRACE("step " + std::to_string(step) + ", carrying " + std::to_string(carried) + ", at " +
                 std::to_string(game.Elapsed()) + " s");
    if (step >= 5) {
      EXPECT_EQ(shown, -1);
      return;
    }
    ASSERT_GE(shown, 0);
    switch (shown) {
      case 0:  // the ore: only with room for a mined brick, at a step a mined brick makes
        EXPECT_FALSE(backpack.IsMax());
        break;
      case 1:  // the wall: with bricks, while its repair is pending
        EXPECT_GT(carried, 0);
        EXPECT_EQ(game.Saved("IsWallTutorialCompliete"), 0);
        EXPECT_TRUE(step == 1 || step == 2);
        break;
      case 2:  // the sell point: with bricks
        EXPECT_GT(carried, 0);
        break;
      default:
        ADD_FAILURE() << "the upgrade arrow before the sale";
    }
  }

  // Follows the guide until it is finished or `limit` seconds of game time have passed.
  void FollowTheGuide(RuleHarness& game, float limit) {
    while (game.Saved("TutorialCompliete") == 0 && game.Elapsed() < limit) {
      const int shown = ShownArrow(game);
      if (shown >= 0) {
        const float reach = shown == 0 ? 2.0f : 0.6f;  // the ore is solid: mine from beside it
        WalkOneFrame(game, Flat(game.Object(kArrows[shown]).Node().Position()), reach);
      } else if (engine::SceneObject* pad = PulsingPad(game)) {
        WalkOneFrame(game, Flat(pad->Node().Position()), 0.5f);
      } else {
        WalkOneFrame(game, Flat(game.Object("Player").Node().Position()), 1.0f);
      }
      ExpectArrowWhereTheStepCanBeMade(game);
      if (HasFatalFailure() || testing::Test::HasFailure()) return;
    }
  }

  // Picks bricks off the first field until `count` are carried.
  void GatherFromAField(RuleHarness& game, int count, float limit) {
    while (Backpack(game).GetCurrentBricks() < count && game.Elapsed() < limit) {
      engine::SceneObject* nearest = nullptr;
      float best = 1e9f;
      const engine::Vec2 at = Flat(game.Object("Player").Node().Position());
      for (engine::SceneNode* brick : game.Object("BrickFields/BrickField/Bricks").Node().Children()) {
        if (!brick->Object().ActiveInHierarchy()) continue;
        const float d = glm::length(Flat(brick->Position()) - at);
        if (d < best) best = d, nearest = &brick->Object();
      }
      WalkOneFrame(game, nearest != nullptr ? Flat(nearest->Node().Position()) : at, 0.05f);
      ExpectArrowWhereTheStepCanBeMade(game);
      if (testing::Test::HasFailure()) return;
    }
  }

  engine::Vec2 m_goal{1e9f};
  float m_best = 1e9f, m_progressAt = 0.0f, m_sidestepUntil = -1.0f;
};

constexpr float kThreeMinutes = 180.0f;

// The sale and the purchase are felt too: a short pulse each, none with vibration off.
TEST_F(GuidePlayTest, TheNormalPathEndsInThePurchase) {
  for (const bool vibration : {true, false}) {
    SCOPED_TRACE(vibration ? "vibration on" : "vibration off");
    engine::SetStore(engine::MakeMemoryStore());
    engine::Store().SetInt("IsVibration", vibration ? 1 : 0);
    reports.clear();
    std::vector<int> pulses;
    engine::Vibration().SetPulseListener([&](int ms) { pulses.push_back(ms); });
    auto game = Start();
    FollowTheGuide(*game, kThreeMinutes);
    EXPECT_EQ(game->Saved("TutorialCompliete"), 1) << "unfinished after " << game->Elapsed() << " s";
    EXPECT_EQ(reports, std::vector<std::string>(std::begin(kFullGuide), std::end(kFullGuide)));
    const std::vector<int> felt{Sfx::kSalePulseMs, Sfx::kPurchasePulseMs};
    EXPECT_EQ(pulses, vibration ? felt : std::vector<int>{});
  }
}

// A full backpack from a field at step 1: the ore cannot take it, so the guide points to the wall
// that waits for bricks, and from there on to the end.
TEST_F(GuidePlayTest, AFieldFirstLeadsToTheWallAndOn) {
  auto game = Start();
  GatherFromAField(*game, 10, kThreeMinutes);
  ASSERT_TRUE(Backpack(*game).IsMax());
  game->Step();
  EXPECT_EQ(ShownArrow(*game), 1);
  EXPECT_EQ(Guide().currentStepTutorial, 1);
  FollowTheGuide(*game, kThreeMinutes);
  EXPECT_EQ(game->Saved("TutorialCompliete"), 1) << "unfinished after " << game->Elapsed() << " s";
  EXPECT_EQ(reports, std::vector<std::string>(std::begin(kFullGuide), std::end(kFullGuide)));
}

// The wall repaired with field bricks before any brick was mined: the first mined brick reaches step
// 2, which is done already, so the guide moves on to step 3 and reports both in order.
TEST_F(GuidePlayTest, TheWallRepairedBeforeStepTwoIsCountedInItsTurn) {
  auto game = Start();
  GatherFromAField(*game, 6, kThreeMinutes);
  while (game->Saved("IsWallTutorialCompliete") == 0 && game->Elapsed() < kThreeMinutes) {
    WalkOneFrame(*game, Flat(game->Object("Tutorial/ArrowWall").Node().Position()), 0.6f);
    ExpectArrowWhereTheStepCanBeMade(*game);
    ASSERT_FALSE(HasFailure());
  }
  ASSERT_EQ(game->Saved("IsWallTutorialCompliete"), 1);
  EXPECT_EQ(Guide().currentStepTutorial, 1);
  EXPECT_TRUE(reports.empty());
  FollowTheGuide(*game, kThreeMinutes);
  EXPECT_EQ(game->Saved("TutorialCompliete"), 1) << "unfinished after " << game->Elapsed() << " s";
  EXPECT_EQ(reports, std::vector<std::string>(std::begin(kFullGuide), std::end(kFullGuide)));
}

}  // namespace
