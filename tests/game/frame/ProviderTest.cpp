/*
 * Checks the way from authored scene JSON to components on an entity, and the refusal of bad input
 * on that way. A scene is loaded from a string, and the providers of one object then write their
 * components into a bare world. No systems run there, so the values read back are the authored
 * ones or the defaults. The failure cases go through the same loader and are told apart by their
 * messages.
 */
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "ecs/Ecs.h"
#include "engine/assets/SceneLoader.h"
#include "engine/scene/Scene.h"
#include "game/bricks/BrickSpawnComponent.h"
#include "game/bricks/PlayerBackpackController.h"
#include "game/enemies/EnemyComponent.h"
#include "game/enemies/WaveComponent.h"
#include "game/frame/CooldownComponent.h"
#include "game/frame/Events.h"
#include "game/frame/Tags.h"
#include "support/GameTest.h"

using namespace Client;

namespace {

class ProviderTest : public testsupport::GameTest {};

// Returns the loader's message, or "accepted" when the scene loads, so that a case that should
// have failed shows up as a readable mismatch. Only LoadError is caught; malformed JSON would
// throw out of the test.
std::string LoadFailure(const char* sceneJson) {
  try {
    engine::LoadSceneJson(engine::Json::parse(sceneJson), "t.scene.json");
  } catch (const engine::LoadError& e) {
    return e.what();
  }
  return "accepted";
}

// Every provider on the object hands its component to one entity, as the conversion step does.
ecs::Entity ConvertObject(ecs::World& world, engine::SceneObject& obj) {
  const ecs::Entity e = world.NewEntity();
  // Looking up the base class finds providers of every kind on the object.
  for (ComponentProvider* p : obj.GetComponents<ComponentProvider>())
    p->Convert(world, e);
  return e;
}

TEST_F(ProviderTest, AuthoredValuesReachTheEntity) {
  // One object carries all the providers, so the test also shows that their components can share
  // an entity. References are object names, and the field's type decides what they resolve to:
  // "Label" gives a Text for the wave but a node for the backpack.
  auto scene = engine::LoadSceneJson(engine::Json::parse(R"({"objects": [
    {"name": "Label", "components": [{"type": "Text"}]},
    {"name": "Parent"},
    {"name": "Thing", "components": [
      {"type": "WaveComponentProvider", "Config": "config/MainConfigWave", "CurrentWaveText": "Label",
       "NotKillEnemy": 7, "IsFixWallTutorial": true},
      {"type": "CooldownComponentProvider", "CooldownTime": 3, "CurrentValue": 3, "IsStop": true},
      {"type": "EnemyProvider", "MaxHealth": 40, "CurrentState": "AttackPlayer", "IsNearPlayer": true},
      {"type": "PlayerBackpackProvider", "MaxBricks": 6, "BricksList": ["Parent", "Label"]},
      {"type": "BrickSpawnComponentProvider", "Parent": "Parent", "BricksInRow": 4,
       "BrickPositions": [[1, 0, 2], [3, 0, 4]]},
      {"type": "TradeMoneyCountTagProvider"},
      {"type": "ChangeLocationEventProvider"}]}]})"),
                                     "t.scene.json");
  // Declared after the scene and so destroyed before it, while the objects its components refer to
  // still exist.
  ecs::World world;
  const ecs::Entity e = ConvertObject(world, *scene->Find("Thing"));

  const WaveComponent& wave = world.Get<WaveComponent>(e);
  EXPECT_EQ(wave.CurrentWaveText.Get(), scene->Find("Label")->GetComponent<engine::Text>());
  EXPECT_EQ(wave.NotKillEnemy, 7);
  EXPECT_TRUE(wave.IsFixWallTutorial);
  // Not in the JSON, so this is the default.
  EXPECT_FALSE(wave.IsLose);
  // The authored path has become a loaded table with settings in it.
  EXPECT_FALSE(wave.GetConfigWave().Settings.empty());

  const CooldownComponent& cooldown = world.Get<CooldownComponent>(e);
  EXPECT_EQ(cooldown.CooldownTime, 3.0f);
  EXPECT_TRUE(cooldown.IsStop);

  const EnemyComponent& enemy = world.Get<EnemyComponent>(e);
  EXPECT_EQ(enemy.MaxHealth, 40);
  EXPECT_EQ(enemy.CurrentState, State::AttackPlayer);
  EXPECT_TRUE(enemy.IsNearPlayer);
  // Entity handles cannot be authored, so both start empty after conversion.
  EXPECT_TRUE(enemy.Weapon.IsNone());
  EXPECT_TRUE(enemy.TargetWall.IsNone());

  const PlayerBackpackController& pack = world.Get<PlayerBackpackController>(e);
  EXPECT_EQ(pack.GetCurrentBricks(), 2);  // the authored stack is the count
  // Two bricks of a possible six.
  EXPECT_FALSE(pack.IsMax());
  EXPECT_EQ(pack.MaxBricks, 6);
  // The stack keeps the authored order: "Label" was second.
  EXPECT_EQ(pack.BricksList[1].Get(), &scene->Find("Label")->Node());

  const BrickSpawnComponent& field = world.Get<BrickSpawnComponent>(e);
  EXPECT_EQ(field.Parent.Get(), &scene->Find("Parent")->Node());
  ASSERT_EQ(field.BrickPositions.size(), 2u);
  EXPECT_EQ(field.BrickPositions[1], engine::Vec3(3, 0, 4));
  // A template left out is accepted and stays unset, unlike the wave's Config, which the loader
  // insists on.
  EXPECT_FALSE(field.BrickPrefab.IsSet());

  // These two providers have no fields; the presence of the component is all they convey.
  EXPECT_TRUE(world.Has<TradeMoneyCountTag>(e));
  EXPECT_TRUE(world.Has<ChangeLocationEvent>(e));
}

TEST_F(ProviderTest, BadProvidersAreRefusedAtLoad) {
  // The message is the part of the error that must appear. The first case also includes the file
  // name and the JSON path, which fixes how the place of the error is reported.
  struct Case {
    const char* what;
    const char* scene;
    const char* message;
  };
  const Case cases[] = {
      {"wave without a table", R"({"objects": [{"components": [{"type": "WaveComponentProvider"}]}]})",
       "t.scene.json: /objects/0/components/0: WaveComponentProvider needs its Config"},
      {"wave with a null table",
       R"({"objects": [{"components": [{"type": "WaveComponentProvider", "Config": null}]}]})",
       "WaveComponentProvider needs its Config"},
      // Entity handles are run-time state: not an authored field.
      {"entity field", R"({"objects": [{"components": [{"type": "EnemyProvider", "Weapon": 1}]}]})",
       "/objects/0/components/0/Weapon: unknown field \"Weapon\" of EnemyProvider"},
      {"unknown state",
       R"({"objects": [{"components": [{"type": "EnemyProvider", "CurrentState": "Fly"}]}]})",
       "/CurrentState: expected one of: Run, Attack, Death, WalkPlayer, AttackPlayer"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string failure = LoadFailure(c.scene);
    // A substring search, so text around the expected part may change freely; the full message is
    // printed on failure.
    EXPECT_NE(failure.find(c.message), std::string::npos) << failure;
  }
}

}  // namespace
