// The bot decides from what the screen shows: the "MAX" label over a full stack (not the backpack's
// capacity, which is shown nowhere), and the enemies in the picture (not those out of it).
#include <memory>
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <gtest/gtest.h>

#include "bot/Bot.h"
#include "engine/assets/Assets.h"
#include "engine/render/Camera.h"
#include "engine/scene/Scene.h"
#include "engine/store/ProgressStore.h"
#include "game/bricks/EconomyScene.h"
#include "game/bricks/PlayerBackpackController.h"
#include "game/frame/SavedKeys.h"
#include "support/GameTest.h"
#include "support/RuleHarness.h"

using namespace engine;
using testsupport::RuleHarness;

namespace {

class BotTest : public testsupport::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    Store().SetInt(Client::kIsWallTutorialComplieteKey, 1);  // whole walls: nothing to repair
    game = RuleHarness::FromFile("scenes/main.scene.json");
    game->Step();
  }
  // What a bot that has just looked at the screen is up to.
  std::string FirstThought() const {
    bot::Bot player;
    player.Step(game->Scene(), 1.0);
    return player.Activity();
  }
  std::unique_ptr<RuleHarness> game;
};

TEST_F(BotTest, AFullBackpackIsSeenByItsMaxLabel) {
  auto& pack = game->First<Client::PlayerBackpackController>();
  economytest::GiveBricks(*game, pack.MaxBricks);
  game->Step();
  ASSERT_TRUE(game->Object("Player/FullLabel").ActiveSelf());
  EXPECT_STREQ(FirstThought().c_str(), "selling");
  // The same stack without the label on the screen looks like room for more.
  game->Object("Player/FullLabel").SetActive(false);
  EXPECT_STRNE(FirstThought().c_str(), "selling");
}

TEST_F(BotTest, OnlyEnemiesInThePictureAreRunFrom) {
  const Vec3 near = game->Object("Player").Node().Position() + Vec3(2.0f, 0.0f, 2.0f);
  game->Scene().Clone(Assets::Instance().Template("EnemyBase"), near, IdentityQuat());
  EXPECT_STREQ(FirstThought().c_str(), "keeping away");
  // The same enemy at the same place with the picture turned away from it (the camera swung round
  // for this look only): out of sight, nothing to run from.
  Camera& camera = *Camera::Main(game->Scene());
  SceneNode& view = camera.Node();
  view.SetRotation(view.Rotation() * glm::angleAxis(3.14159265f, Vec3(0.0f, 1.0f, 0.0f)));
  const Vec3 onScreen = camera.WorldToScreenPoint(near);
  ASSERT_LT(onScreen.z, 0.0f);  // behind the camera now
  EXPECT_STRNE(FirstThought().c_str(), "keeping away");
}

// The idle player looks at the same screen and only ever taps START: with bricks on the fields and
// an enemy beside the character in view, it never takes the joystick.
TEST_F(BotTest, TheIdlePlayerOnlyTapsStart) {
  game->StepSeconds(1.0f);  // the START tab has slid in
  const Vec3 near = game->Object("Player").Node().Position() + Vec3(2.0f, 0.0f, 2.0f);
  game->Scene().Clone(Assets::Instance().Template("EnemyBase"), near, IdentityQuat());
  bot::Bot idle(3, bot::Bot::Profile::Idle);
  std::vector<std::string> taps;
  for (int frame = 0; frame < 30; ++frame)
    for (const bot::Gesture& g : idle.Step(game->Scene(), 1.0 + 0.1 * frame)) {
      ASSERT_EQ(g.kind, bot::Gesture::Kind::Tap) << idle.Activity();
      taps.push_back(g.path);
    }
  ASSERT_FALSE(taps.empty());
  for (const std::string& path : taps)
    EXPECT_EQ(path, "Canvas/SkipWaveButton");
}

}  // namespace
