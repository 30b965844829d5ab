// The spine as the scene drives it: start, conversion, publication, passes and teardown.
#include <gtest/gtest.h>

#include "ecs/Ecs.h"
#include "engine/assets/SceneLoader.h"
#include "engine/core/Log.h"
#include "engine/core/Loop.h"
#include "engine/core/Time.h"
#include "engine/scene/SceneManager.h"
#include "engine/store/ProgressStore.h"
#include "game/frame/CooldownComponent.h"
#include "game/frame/EcsStartup.h"
#include "game/frame/EntityBinding.h"

using namespace engine;

namespace {

const char* kScene = R"({"objects": [
  {"name": "Game", "id": "game", "components": [
     {"type": "EcsStartup", "configuration": "config/StaticData", "sceneData": "game"},
     {"type": "SceneData"}]},
  {"name": "Timer", "components": [
     {"type": "ConvertToEntity"}, {"type": "EntityBinding"},
     {"type": "CooldownComponentProvider", "CooldownTime": 1.0, "CurrentValue": 1.0}]}]})";

class EcsStartupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetStore(MakeMemoryStore());
    GetTime() = Time{};
    SetLogToStderr(false);
  }
  void TearDown() override { SetLogToStderr(true); }
};

TEST_F(EcsStartupTest, ConvertsPublishesRunsAndTearsDown) {
  SceneManager manager;
  manager.Install(LoadSceneJson(Json::parse(kScene), "spine.json"));
  Scene& scene = *manager.Active();
  SceneObject& timer = *scene.Find("Timer");
  EXPECT_EQ(ecs::PublishedWorld(), nullptr);  // nothing before the first conversion
  EXPECT_TRUE(timer.GetComponent<Client::EntityBinding>()->GetEntity().IsNone());

  Loop loop(manager);
  loop.Frame(0.25f);  // start, then the first pass counts the cooldown down
  ecs::World* world = ecs::PublishedWorld();
  ASSERT_NE(world, nullptr);
  EXPECT_EQ(GetTime().targetFrameRate, 60);
  const ecs::Entity e = timer.GetComponent<Client::EntityBinding>()->GetEntity();
  ASSERT_TRUE(world->IsAlive(e));
  EXPECT_FLOAT_EQ(world->Get<Client::CooldownComponent>(e).CurrentValue, 0.75f);
  // The provider stays as the blueprint a clone converts from.
  EXPECT_NE(timer.GetComponent<Client::CooldownComponentProvider>(), nullptr);

  // A clone made between passes has no entity until the next pass converts it.
  SceneObject& copy = scene.Clone(timer, nullptr);
  EXPECT_TRUE(copy.GetComponent<Client::EntityBinding>()->GetEntity().IsNone());
  loop.Frame(0.25f);
  EXPECT_FALSE(copy.GetComponent<Client::EntityBinding>()->GetEntity().IsNone());

  manager.Unload();  // teardown withdraws the publication
  EXPECT_EQ(ecs::PublishedWorld(), nullptr);
}

TEST_F(EcsStartupTest, TeardownWithoutStartDoesNothingAndMissingReferencesStopTheStart) {
  { Client::EcsStartup never; }  // never started: destroying it is harmless
  SceneManager manager;
  manager.Install(LoadSceneJson(Json::parse(R"({"objects": [{"name": "Game", "components": [
    {"type": "EcsStartup", "configuration": "config/StaticData"}]}]})"),
                                "nostart.json"));
  Loop loop(manager);
  loop.Frame(0.02f);  // OnStart throws (no sceneData): reported, nothing runs
  auto* startup = manager.Active()->Find("Game")->GetComponent<Client::EcsStartup>();
  EXPECT_FALSE(startup->IsRunning());
  EXPECT_EQ(ecs::PublishedWorld(), nullptr);
  loop.Frame(0.02f);
}

}  // namespace
