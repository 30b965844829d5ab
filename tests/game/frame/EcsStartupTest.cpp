// The spine as the scene drives it: start, conversion, publication, passes and teardown.
#include <gtest/gtest.h>

#include "ecs/Ecs.h"
#include "engine/core/Time.h"
#include "game/frame/CooldownComponent.h"
#include "game/frame/EcsStartup.h"
#include "game/frame/EntityBinding.h"
#include "support/GameTest.h"
#include "support/RuleHarness.h"

using namespace engine;
using testsupport::RuleHarness;

namespace {

const char* kScene = R"({"objects": [
  {"name": "Game", "id": "game", "components": [
     {"type": "EcsStartup", "configuration": "config/StaticData", "sceneData": "game"},
     {"type": "SceneData"}]},
  {"name": "Timer", "components": [
     {"type": "ConvertToEntity"}, {"type": "EntityBinding"},
     {"type": "CooldownComponentProvider", "CooldownTime": 1.0, "CurrentValue": 1.0}]},
  {"name": "Bare", "components": [{"type": "ConvertToEntity"}, {"type": "EntityBinding"}]}]})";

class EcsStartupTest : public testsupport::GameTest {
 protected:
  static ecs::Entity EntityOf(SceneObject& object) {
    return object.GetComponent<Client::EntityBinding>()->GetEntity();
  }
};

TEST_F(EcsStartupTest, ConvertsPublishesRunsAndTearsDown) {
  auto game = RuleHarness::FromJson(kScene, "spine.json");
  game->SetDt(0.25f);
  SceneObject& timer = game->Object("Timer");
  EXPECT_EQ(ecs::PublishedWorld(), nullptr);  // nothing before the first conversion
  EXPECT_TRUE(EntityOf(timer).IsNone());

  game->Step();  // start, then the first pass counts the cooldown down
  ecs::World& world = game->World();
  EXPECT_EQ(GetTime().targetFrameRate, 60);
  const ecs::Entity e = EntityOf(timer);
  ASSERT_TRUE(world.IsAlive(e));
  EXPECT_FLOAT_EQ(world.Get<Client::CooldownComponent>(e).CurrentValue, 0.75f);
  // An object without providers gets no entity: an entity exists only with a component.
  EXPECT_TRUE(EntityOf(game->Object("Bare")).IsNone());
  EXPECT_EQ(world.EntityCount(), 1);

  // A clone of a converted object has no entity until the next pass converts it, and then arrives
  // with the components of the original's providers (authored values, not the original's live ones).
  SceneObject& copy = game->Scene().Clone(timer, nullptr);
  EXPECT_TRUE(EntityOf(copy).IsNone());
  game->Step();
  const ecs::Entity c = EntityOf(copy);
  ASSERT_TRUE(world.IsAlive(c));
  ASSERT_TRUE(world.Has<Client::CooldownComponent>(c));
  EXPECT_FLOAT_EQ(world.Get<Client::CooldownComponent>(c).CurrentValue, 0.75f);  // 1.0, one pass down
  EXPECT_FLOAT_EQ(world.Get<Client::CooldownComponent>(e).CurrentValue, 0.5f);

  game.reset();  // teardown withdraws the publication
  EXPECT_EQ(ecs::PublishedWorld(), nullptr);
}

TEST_F(EcsStartupTest, TeardownWithoutStartDoesNothingAndMissingReferencesStopTheStart) {
  { Client::EcsStartup never; }  // never started: destroying it is harmless
  auto game = RuleHarness::FromJson(R"({"objects": [{"name": "Game", "components": [
    {"type": "EcsStartup", "configuration": "config/StaticData"}]}]})",
                                    "nostart.json");
  game->Step();  // OnStart throws (no sceneData): reported, nothing runs
  auto* startup = game->Object("Game").GetComponent<Client::EcsStartup>();
  EXPECT_FALSE(startup->IsRunning());
  EXPECT_EQ(ecs::PublishedWorld(), nullptr);
  EXPECT_TRUE(LogHas("sceneData is not set"));
  game->Step();
}

}  // namespace
