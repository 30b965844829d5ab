// A wave played in a small scene with the real enemy templates, wave table and physics: after the
// start the first wave spawns on its side, walks to the wall and breaks it, chases the character
// and ends the run; a hit enemy dies into its death object and pays.
#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Errors.h"
#include "engine/physics/BoxCollider.h"
#include "engine/store/ProgressStore.h"
#include "game/enemies/EnemyComponent.h"
#include "game/enemies/EnemyContainerComponent.h"
#include "game/enemies/EnemyHits.h"
#include "game/enemies/EnemyMoveComponent.h"
#include "game/enemies/EnemySpawnComponent.h"
#include "game/enemies/WaveComponent.h"
#include "game/frame/FeatureCalls.h"
#include "game/player/PlayerMoveComponent.h"
#include "game/turrets/WeaponRotationComponent.h"
#include "game/wall/WallHealthComponent.h"
#include "support/GameTest.h"
#include "support/RuleHarness.h"
#include "support/SceneBuilder.h"

using namespace Client;

namespace {

// The base's top wall, its turret and the area behind it, the four spawn sides of the main map, the
// wave, spawner, container, money counter and the character. The wall and its turret stand in for
// those of the wall and turret features.
std::string WaveScene() {
  using namespace testsupport::scene;
  // Puts ConvertToEntity and the given provider in one component list. The result is a plain
  // array, so the wave and the spawner below push a cooldown provider onto it, and both components
  // end up on the same entity.
  const auto entity = [](Json provider) {
    return Json::array({{{"type", "ConvertToEntity"}}, std::move(provider)});
  };
  // The wave and the player find these widgets by path, such as Canvas/WaveLabel, so renaming one
  // here means changing the reference too.
  const Json canvas =
      Obj("Canvas", Json::array({{{"type", "Canvas"}}}),
          Json::array({Label("WaveLabel"),
                       Obj("WaveFill", Json::array({Rect(), {{"type", "Image"}, {"fillAmount", 0}}})),
                       Label("Money"), Joystick()}));
  Json wave = entity({{"type", "WaveComponentProvider"},
                      {"CurrentWaveText", "Canvas/WaveLabel"},
                      {"Progressbar", "Canvas/WaveFill"},
                      {"Config", "config/MainConfigWave"}});
  // The pause between waves. It begins stopped and full at 12 s, the state it also returns to when
  // a new wave starts.
  wave.push_back(
      {{"type", "CooldownComponentProvider"}, {"CooldownTime", 12}, {"CurrentValue", 12}, {"IsStop", true}});
  // WeaponsList and SpawnPoint are read by the same side index: 0 top, 1 right, 2 bottom, 3 left.
  // This scene has a single turret, so it fills all four places and lists the enemies of whichever
  // side is drawn.
  Json spawner =
      entity({{"type", "EnemySpawnComponentProvider"},
              {"WeaponsList", {"Turret", "Turret", "Turret", "Turret"}},
              {"SpawnPoint", {"SpawnSides/Top", "SpawnSides/Right", "SpawnSides/Bottom", "SpawnSides/Left"}},
              {"Enemys", {"@EnemyBase", "@EnemySmall", "@EnemyBig"}},
              {"Boss", "@EnemyBoss"}});
  spawner.push_back({{"type", "CooldownComponentProvider"}, {"CooldownTime", 1}, {"CurrentValue", 1}});
  const Json waves =
      Obj("Waves", Json::array(),
          Json::array({Obj("Wave", wave), Obj("EnemySpawner", spawner),
                       Obj("EnemyContainer", entity({{"type", "EnemyContainerComponentProvider"}})),
                       Obj("MoneyCounter", MoneyCounterComponents("Canvas/Money"))}));
  const Json turret = Obj("Turret",
                          Json::array({{{"type", "ConvertToEntity"}},
                                       {{"type", "EntityBinding"}},
                                       {{"type", "WeaponRotationComponentProvider"},
                                        {"WallTransform", "Turret"},
                                        {"TowerTransform", "Turret"},
                                        {"MaxDistanceToAttack", 20}}}),
                          Json::array(), Json::array({0, 1.6, 16}));
  // The box is centred at z 16 and 1.2 thick, so its faces lie at z 15.4 and 16.6. The centre
  // height of 1.5 puts the bottom of the 3 high box on the ground.
  Json wall = Obj("Wall",
                  Json::array({{{"type", "BoxCollider"}, {"size", {19, 3, 1.2}}, {"center", {0, 1.5, 0}}},
                               {{"type", "ConvertToEntity"}},
                               {{"type", "EntityBinding"}},
                               {{"type", "WallHealthComponentProvider"},
                                {"MaxHealth", 100},
                                {"CurrentHealth", 100},
                                {"WallCollider", "Wall"}}}),
                  Json::array(), Json::array({0, 0, 16}));
  wall["tag"] = "Wall";
  // The trigger reaches 31 / 2 = 15.5 from the origin, just past the wall's inner face at 15.4. An
  // enemy held at the outer face, z 16.6, does not touch it; one that comes through the gap does.
  Json behind = Obj(
      "BehindTheWall",
      Json::array(
          {{{"type", "BoxCollider"}, {"size", {31, 3, 31}}, {"center", {0, 1.5, 0}}, {"isTrigger", true}}}));
  behind["tag"] = "SetAgroEnemy";
  // A spawned enemy takes its point's rotation, so with +z as forward each yaw turns it towards
  // the base: 180 at z 34, 270 at x 34. A yaw of 0 is left out of the JSON.
  const auto side = [](const std::string& name, Json pos, float yaw) {
    Json o = Obj(name, Json::array(), Json::array(), std::move(pos));
    if (yaw != 0.0f) o["euler"] = {0, yaw, 0};
    return o;
  };
  const Json sides = Obj("SpawnSides", Json::array(),
                         Json::array({side("Top", {0, 0, 34}, 180), side("Right", {34, 0, 0}, 270),
                                      side("Bottom", {0, 0, -34}, 0), side("Left", {-34, 0, 0}, 90)}));
  // Hidden at first, so that finding it active at the end of the run proves that damage brought it
  // up.
  Json bar = Obj("Bar", Json::array({{{"type", "Image"}}}));
  bar["active"] = false;
  // Frozen in x and z, the character cannot be pushed away by the enemies, while gravity still
  // acts on it. At z 8 it stands inside the trigger area, 7.4 behind the wall's inner face.
  Json player = Obj("Player",
                    Json::array({{{"type", "RigidBody"},
                                  {"useGravity", true},
                                  {"freezePositionX", true},
                                  {"freezePositionZ", true}},
                                 testsupport::scene::CharacterCapsule(),
                                 {{"type", "ConvertToEntity"}},
                                 {{"type", "PlayerMoveComponentProvider"},
                                  {"CurrentHealth", 10},
                                  {"HealthImage", "Player/Bar"},
                                  {"HealthObject", "Player/Bar"},
                                  {"Transform", "Player"},
                                  {"Rigidbody", "Player"},
                                  {"Animator", "Player"},
                                  {"JoystickMovement", "Canvas/Joystick"}},
                                 {{"type", "Animator"}, {"controller", "anim/Player"}},
                                 {{"type", "PlayerBackpackProvider"}, {"MaxBricks", 10}}}),
                    Json::array({bar}), Json::array({0, 0, 8}));
  // The spine's scene data refers to the character by this id, not by its path.
  player["id"] = "player";
  player["tag"] = "Player";
  const Json spine = Spine("Game", {{"PlayerTansform", "player"}}, "game");
  return Json{{"objects", Json::array({spine, canvas, waves, turret, wall, behind, sides, player})}}.dump();
}

// Plays the scene with three feature calls replaced by recorders: level results go into a list,
// lose screens and coin animations are counted. The tests can then check what was reported without
// any real screen.
class WaveScenarioTest : public testsupport::GameTest {
 protected:
  void SetUp() override {
    // The override hides the base version, which gtest would otherwise run, so it has to be called
    // here.
    GameTest::SetUp();
    Calls().LevelFinish = [this](int level, bool done, float share) {
      finishes.emplace_back(level, done, share);
    };
    Calls().LoseScreen = [this] { ++loseScreens; };
    Calls().StartAnimation = [this](engine::SceneNode&) { ++coins; };
  }
  /// Steps until `done` holds, at most `seconds`; returns whether it did.
  bool StepUntil(testsupport::RuleHarness& game, float seconds, const std::function<bool()>& done) {
    // The limit is simulated time, not real time. The condition is checked before each step, so
    // one that already holds costs no step, and once more after the last: with steps of 0.25 s and
    // a limit of 1 s that is four steps and five checks.
    for (float t = 0; t < seconds; t += game.Dt()) {
      if (done()) return true;
      game.Step();
    }
    return done();
  }
  std::vector<std::tuple<int, bool, float>> finishes;
  int loseScreens = 0, coins = 0;
};

TEST_F(WaveScenarioTest, TheFirstWaveBreaksTheWallAndEndsTheRun) {
  // Without this a new player at wave 1 waits for the wall repair, and clearing GameIsNotStart
  // alone would spawn nothing.
  engine::Store().SetInt("IsWallTutorialCompliete", 1);
  auto game = testsupport::RuleHarness::FromJson(WaveScene());
  // The first step starts the spine and converts the objects; before it there are no components
  // for First to return.
  game->Step();
  WaveComponent& wave = game->First<WaveComponent>();
  EXPECT_TRUE(wave.GameIsNotStart);
  EXPECT_EQ(game->Label("Canvas/WaveLabel"), "Wave 1");
  // Longer than the 2.4 s spawn interval, so a spawner that ignored the start flag would be
  // caught.
  game->StepSeconds(3.0f);
  EXPECT_EQ(game->CountOf("EnemyBase"), 0);  // nothing before the start
  wave.GameIsNotStart = false;               // what the START button does

  // Wave 1 of the table: six Base enemies, all from the top, one every 2.4 s.
  EnemySpawnComponent& spawner = game->First<EnemySpawnComponent>();
  // Six intervals of 2.4 s make 14.4 s, which leaves some room within the limit of 20.
  ASSERT_TRUE(StepUntil(*game, 20.0f, [&] { return spawner.EnemyList.size() == 6; }));
  // More than one further interval, so a seventh enemy would show up in the counts below.
  game->StepSeconds(3.0f);
  EXPECT_EQ(game->CountOf("EnemyBase"), 6);
  EXPECT_EQ(wave.SpawnEnemy, 6);
  EXPECT_EQ(game->First<WeaponRotationComponent>().AllTargets.size(), 6u);
  for (const auto& enemy : spawner.EnemyList) {
    ASSERT_NE(enemy.Get(), nullptr);
    EXPECT_GT(enemy->Position().z, 16.0f);  // on the top side, outside the wall
    // Spawn points spread from -3 to 4 in x; the extra 1 allows for drift on the walk.
    EXPECT_GE(enemy->Position().x, -3.0f - 1.0f);
    EXPECT_LE(enemy->Position().x, 4.0f + 1.0f);
  }

  // They reach the wall and hit it down.
  WallHealthComponent& wall = game->First<WallHealthComponent>();
  ASSERT_TRUE(StepUntil(*game, 30.0f, [&] { return wall.CurrentHealth < 100; }));
  EXPECT_GT(game->Count<EnemyComponent>(), 0);
  // Waits for exactly 0: a hit that took the health below zero would run into the time limit.
  ASSERT_TRUE(StepUntil(*game, 60.0f, [&] { return wall.CurrentHealth == 0; }));
  EXPECT_EQ(wall.CurrentHealth, 0);
  // The fallen wall lets them through (the wall's own rule switches its collider off at 0).
  game->Object("Wall").GetComponent<engine::BoxCollider>()->SetEnabled(false);

  // Through the gap, inside, after the character, who stands in their way until it is down.
  PlayerMoveComponent& player = game->First<PlayerMoveComponent>();
  ASSERT_TRUE(StepUntil(*game, 60.0f, [&] { return player.IsDead; }));
  // Enemies enter this list once they are inside, so it shows that the character was reached
  // through the gap.
  EXPECT_FALSE(game->First<EnemyContainerComponent>().EnemiesInTheWalls.empty());
  EXPECT_TRUE(game->Object("Player/Bar").ActiveSelf());
  ASSERT_EQ(finishes.size(), 1u);
  // The level reported is one above the wave played, for a loss as for a win. The share is 0 of 6
  // killed.
  EXPECT_EQ(finishes[0], std::make_tuple(2, false, 0.0f));  // wave 1 lost with nothing killed
  EXPECT_EQ(loseScreens, 1);
  // An exception thrown during a step is reported instead of reaching the test, so only this count
  // would reveal it.
  EXPECT_EQ(engine::RuntimeErrorCount(), 0);
}

TEST_F(WaveScenarioTest, AKilledEnemyPaysAndFallsApartIntoItsDeathObject) {
  engine::Store().SetInt("IsWallTutorialCompliete", 1);
  engine::Store().SetInt("CurrentMoney", 5);
  auto game = testsupport::RuleHarness::FromJson(WaveScene());
  game->Step();
  game->First<WaveComponent>().GameIsNotStart = false;
  EnemySpawnComponent& spawner = game->First<EnemySpawnComponent>();
  ASSERT_TRUE(StepUntil(*game, 10.0f, [&] { return game->Count<EnemyComponent>() == 1; }));
  const ecs::Entity enemy = game->World().GetQuery<EnemyComponent>().GetEntity(0);
  const ecs::Entity turret = game->World().GetQuery<WeaponRotationComponent>().GetEntity(0);
  EXPECT_EQ(game->World().Get<EnemyComponent>(enemy).MaxHealth, 40);  // wave 1: factor 1

  ASSERT_TRUE(HitEnemy(game->World(), enemy, turret, 15));
  game->Step();
  EXPECT_EQ(game->World().Get<EnemyComponent>(enemy).CurrentHealth, 25);
  ASSERT_TRUE(HitEnemy(game->World(), enemy, turret, 15));
  ASSERT_TRUE(HitEnemy(game->World(), enemy, turret, 15));
  game->Step();
  EXPECT_FALSE(game->World().IsAlive(enemy));
  EXPECT_EQ(game->Saved("CurrentMoney"), 5 + 2);                // the Base enemy's authored reward
  EXPECT_EQ(game->First<WaveComponent>().NotKillEnemy, 9 - 1);  // wave 1 is nine enemies
  EXPECT_TRUE(spawner.EnemyList.empty());
  game->Step();
  EXPECT_EQ(game->CountOf("EnemyBase"), 0);
  EXPECT_EQ(game->CountOf("EnemyBaseDeath"), 1);

  // The body tips over and breaks: the head ends up on the ground away from where it stood.
  engine::SceneObject* death = nullptr;
  for (engine::SceneObject* o : game->Scene().AllObjects())
    if (o->TemplateName() == "EnemyBaseDeath" && !o->IsDestroyed()) death = o;
  ASSERT_NE(death, nullptr);
  engine::Ref<engine::SceneNode> head(death->Node().Find("Model/Body/Head"));
  const engine::Vec3 start = death->Node().Position();
  game->StepSeconds(1.3f);
  ASSERT_NE(head.Get(), nullptr);
  EXPECT_LT(head->Position().y, 0.5f);
  EXPECT_GT(glm::length(head->Position() - start), 0.8f);
  ASSERT_TRUE(StepUntil(*game, 3.0f, [&] { return game->CountOf("EnemyBaseDeath") == 0; }));
  EXPECT_EQ(coins, 1);
  EXPECT_EQ(engine::RuntimeErrorCount(), 0);
}

}  // namespace
