// The wall's rules on a small world: laying the courses, health and its label, icon and collider, the
// knocked-out bricks, and the wall tutorial's completion.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ecs/Ecs.h"
#include "engine/assets/Json.h"
#include "engine/assets/SceneLoader.h"
#include "engine/core/Errors.h"
#include "engine/core/Time.h"
#include "engine/math/MathUtil.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/ParticleEffect.h"
#include "engine/scene/Scene.h"
#include "engine/store/ProgressStore.h"
#include "engine/ui/UiElements.h"
#include "game/enemies/WaveComponent.h"
#include "game/frame/Events.h"
#include "game/frame/FeatureCalls.h"
#include "game/frame/SavedKeys.h"
#include "game/wall/GenerateWallSystem.h"
#include "game/wall/RefreshBrickSystem.h"
#include "game/wall/WallHealthSystem.h"
#include "support/GameTest.h"

using namespace engine;
using namespace Client;

namespace {

// ---------------------------------------------------------------------------------------------
// Laying the courses.

class WallGenerationTest : public testsupport::GameTest {
 protected:
  WallGenerationComponent Wall(int courses) {
    WallGenerationComponent w;
    w.BrickPrefab = prefab;
    w.Parent = &parent->Node();
    w.ColumnCount = courses;
    w.BricksInRow = 3;
    w.offsetForColunm = 0.5f;
    w.offsetVector = {0, 1, 0};
    return w;
  }
  static std::vector<Vec3> Positions(const WallGenerationComponent& w) {
    std::vector<Vec3> out;
    for (const auto& b : w.CurrentBrick)
      out.push_back(b.Get()->LocalPosition());
    return out;
  }

  void SetUp() override {
    GameTest::SetUp();
    templates = std::make_unique<Scene>(true);
    scene = std::make_unique<Scene>();
    prefab = &templates->CreateObject("WallBrick");
    parent = &scene->CreateObject("Bricks");
  }
  void TearDown() override {
    scene.reset();
    templates.reset();
    GameTest::TearDown();
  }

  std::unique_ptr<Scene> templates;
  std::unique_ptr<Scene> scene;
  SceneObject* prefab = nullptr;
  SceneObject* parent = nullptr;
};

TEST_F(WallGenerationTest, NineBricksInStaggeredCoursesAndTheBuildResumesWhereItStopped) {
  parent->Node().SetPosition({4, 0, 2});
  parent->Node().SetEuler({0, 90, 0});
  WallGenerationComponent wall = Wall(3);
  GenerateWallSystem::GenerateWall(wall);
  const std::vector<Vec3> nine = {{0, 0, 0},       {1, 0, 0},       {2, 0, 0},
                                  {0.5f, 0.3f, 0}, {1.5f, 0.3f, 0}, {2.5f, 0.3f, 0},
                                  {0, 0.6f, 0},    {1, 0.6f, 0},    {2, 0.6f, 0}};
  const std::vector<Vec3> got = Positions(wall);
  ASSERT_EQ(got.size(), nine.size());
  for (size_t i = 0; i < nine.size(); ++i) {
    EXPECT_NEAR(got[i].x, nine[i].x, 1e-5f) << i;
    EXPECT_NEAR(got[i].y, nine[i].y, 1e-5f) << i;
    EXPECT_NEAR(got[i].z, nine[i].z, 1e-5f) << i;
  }
  EXPECT_EQ(wall.CreateColunm, 3);
  EXPECT_NEAR(wall.CurrentOffset.x, 0.5f, 1e-6f);
  EXPECT_NEAR(wall.CurrentOffset.y, 0.9f, 1e-5f);
  // Every brick hangs under the parent, turned with it (local rotation identity), standing.
  for (const auto& b : wall.CurrentBrick) {
    EXPECT_EQ(b.Get()->Parent(), &parent->Node());
    EXPECT_LT(AngleDegrees(b.Get()->LocalRotation(), IdentityQuat()), 1e-3f);
    EXPECT_TRUE(b.Get()->Object().ActiveSelf());
  }

  // Raising the wall by one course lays exactly one more course, where the last one left off...
  wall.ColumnCount = 4;
  GenerateWallSystem::GenerateWall(wall);
  // ...and building nothing more changes nothing.
  GenerateWallSystem::GenerateWall(wall);
  const std::vector<Vec3> resumed = Positions(wall);
  ASSERT_EQ(resumed.size(), 12u);
  for (int j = 0; j < 3; ++j) {
    EXPECT_NEAR(resumed[9 + j].x, 0.5f + static_cast<float>(j), 1e-5f);
    EXPECT_NEAR(resumed[9 + j].y, 0.9f, 1e-5f);
  }

  // Four courses at once, or with an x in the course step (which is not used), give the same twelve.
  for (Vec3 step : {Vec3(0, 1, 0), Vec3(5, 1, 0)}) {
    WallGenerationComponent once = Wall(4);
    once.offsetVector = step;
    GenerateWallSystem::GenerateWall(once);
    const std::vector<Vec3> same = Positions(once);
    ASSERT_EQ(same.size(), 12u);
    for (size_t i = 0; i < same.size(); ++i) {
      EXPECT_NEAR(same[i].x, resumed[i].x, 1e-5f);
      EXPECT_NEAR(same[i].y, resumed[i].y, 1e-5f);
    }
  }
}

TEST_F(WallGenerationTest, NoBricksInARowOnlyAdvancesTheCourses) {
  WallGenerationComponent wall = Wall(2);
  wall.BricksInRow = 0;
  GenerateWallSystem::GenerateWall(wall);
  EXPECT_TRUE(wall.CurrentBrick.empty());
  EXPECT_EQ(wall.CreateColunm, 2);
  EXPECT_NEAR(wall.CurrentOffset.y, 0.6f, 1e-5f);
}

// ---------------------------------------------------------------------------------------------
// Health, bricks and the tutorial, through the pipeline's three wall steps.

struct Calls {
  std::vector<int> levelStarts;
  std::vector<std::string> tutorialSteps;
};

class WallHealthTest : public testsupport::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    Client::Calls().LevelStart = [this](int level) { calls.levelStarts.push_back(level); };
    Client::Calls().NextTutorialStep = [this](int step, int arrow, std::string_view name, bool finish) {
      calls.tutorialSteps.push_back(std::to_string(step) + "," + std::to_string(arrow) + "," +
                                    std::string(name) + "," + (finish ? "1" : "0"));
    };
    templates = std::make_unique<Scene>(true);
    scene = std::make_unique<Scene>();
    prefab = &templates->CreateObject("WallBrick");
    burst = &templates->CreateObject("WallBrickBurst");
    burst->AddComponent<ParticleEffect>();
    bricks = &scene->CreateObject("Bricks");
    label = &scene->CreateObject("Label");
    icon = &scene->CreateObject("Icon");
    body = &scene->CreateObject("Body");
    world = std::make_unique<ecs::World>();
    pass = std::make_unique<ecs::Systems>(*world);
  }
  void TearDown() override {
    pass.reset();
    world.reset();
    scene.reset();
    templates.reset();
    GameTest::TearDown();
  }

  /// A wall of `courses` courses of 10 bricks at `health` of `maxHealth`, and the wave entity.
  void Build(int courses, int health, int maxHealth = 100, bool tutorial = false) {
    WallGenerationComponent g;
    g.BrickPrefab = prefab;
    g.FlyBrick = burst->GetComponent<ParticleEffect>();
    g.Parent = &bricks->Node();
    g.ColumnCount = courses;
    g.BricksInRow = 10;
    g.offsetVector = {0, 1, 0};
    WallHealthComponent h;
    h.HealthText = &label->AddComponent<WorldText>();
    h.IconFixEffect = icon;
    h.MaxHealth = maxHealth;
    h.CurrentHealth = health;
    h.WallCollider = &body->AddComponent<BoxCollider>();
    h.IsTutorialWall = tutorial;
    wallEntity = world->NewEntity();
    world->Add<WallGenerationComponent>(wallEntity, g);
    world->Add<WallHealthComponent>(wallEntity, h);
    waveEntity = world->NewEntity();
    WaveComponent w;
    w.GameIsNotStart = true;
    w.IsFixWallTutorial = true;
    world->Add<WaveComponent>(waveEntity, w);
    pass->Inject(&GetTime()).Inject(&Store());
    pass->OneFrame<RegenerateWallEvent>();
    pass->Add<GenerateWallSystem>();
    pass->Add<WallHealthSystem>();
    pass->Add<RefreshBrickSystem>();
    pass->Init();
  }
  WallHealthComponent& Health() { return world->Get<WallHealthComponent>(wallEntity); }
  WallGenerationComponent& Bricks() { return world->Get<WallGenerationComponent>(wallEntity); }
  WaveComponent& Wave() { return world->Get<WaveComponent>(waveEntity); }
  /// Sets the health as a hit or a repair does, and runs a pass->
  void ChangeHealth(int health) {
    Health().CurrentHealth = health;
    world->Add<WallChangeHealthEvent>(wallEntity);
    ASSERT_TRUE(pass->Run());
  }
  int Out() { return static_cast<int>(Bricks().MissingBrick.size()); }
  int InactiveBricks() {
    int n = 0;
    for (SceneNode* child : bricks->Node().Children())
      n += child->Object().ActiveSelf() ? 0 : 1;
    return n;
  }
  std::string Text() { return Health().HealthText.Get()->text; }
  bool ColliderOn() { return Health().WallCollider.Get()->Enabled(); }

  Calls calls;
  std::unique_ptr<Scene> templates;
  std::unique_ptr<Scene> scene;
  SceneObject* prefab = nullptr;
  SceneObject* burst = nullptr;
  SceneObject* bricks = nullptr;
  SceneObject* label = nullptr;
  SceneObject* icon = nullptr;
  SceneObject* body = nullptr;
  std::unique_ptr<ecs::World> world;
  std::unique_ptr<ecs::Systems> pass;
  ecs::Entity wallEntity;
  ecs::Entity waveEntity;
};

TEST_F(WallHealthTest, KnockedOutShareFollowsTheHealthInSinglePrecision) {
  struct Case {
    int health, max, bricks, out;
  };
  const Case cases[] = {
      {70, 100, 50, 9},   {10, 100, 50, 27}, {1, 100, 50, 29},
      {100, 100, 50, 0},  {90, 100, 30, 1},  // floor(1.8000001): the float product, not 1.8 exactly
      {105, 100, 50, -2},                    // above the maximum: none out (every missing one comes back)
  };
  for (const Case& c : cases)
    EXPECT_EQ(RefreshBrickSystem::KnockedOutTarget(c.health, c.max, c.bricks), c.out)
        << c.health << "/" << c.max << " of " << c.bricks;
}

TEST_F(WallHealthTest, BricksGoAndComeBackWithTheHealth) {
  Build(5, 100);  // 50 bricks
  ASSERT_EQ(Bricks().CurrentBrick.size(), 50u);
  const struct { int health, out; } steps[] = {{70, 9}, {10, 27}, {1, 29}, {0, 50}, {10, 27}, {100, 0}};
  for (const auto& s : steps) {
    ChangeHealth(s.health);
    EXPECT_EQ(Out(), s.out) << "at " << s.health;
    EXPECT_EQ(InactiveBricks(), s.out) << "at " << s.health;  // what is out is hidden, the rest shown
    EXPECT_EQ(static_cast<int>(Bricks().CurrentBrick.size()) + Out(), 50);
    EXPECT_FALSE(world->Has<WallChangeHealthEvent>(wallEntity));  // consumed in its pass
  }
  // Every knock-out (9 + 18 + 2 + 21) left a playing burst of its own; restoring plays none.
  const std::vector<ParticleEffect*> bursts = scene->FindAll<ParticleEffect>();
  EXPECT_EQ(bursts.size(), 50u);
  for (ParticleEffect* b : bursts)
    EXPECT_TRUE(b->IsPlaying());
}

TEST_F(WallHealthTest, ThirtyBricksAtNinetyLeaveOneOut) {
  Build(3, 100);
  ChangeHealth(90);
  EXPECT_EQ(Out(), 1);
  EXPECT_EQ(Text(), "90/100");
}

TEST_F(WallHealthTest, ARepairAboveTheMaximumIsCutBackAndTheIconGoes) {
  Build(5, 100);
  ChangeHealth(95);
  EXPECT_EQ(Text(), "95/100");
  EXPECT_TRUE(icon->ActiveSelf());
  ChangeHealth(105);
  EXPECT_EQ(Health().CurrentHealth, 100);
  EXPECT_EQ(Text(), "100/100");
  EXPECT_FALSE(icon->ActiveSelf());
  EXPECT_EQ(Out(), 0);
}

TEST_F(WallHealthTest, AFallenWallLetsThroughUntilTheFirstRepairBrick) {
  Build(5, 40);
  ChangeHealth(0);
  EXPECT_FALSE(ColliderOn());
  EXPECT_EQ(Out(), 50);
  EXPECT_TRUE(icon->ActiveSelf());
  ChangeHealth(10);  // one repair brick
  EXPECT_TRUE(ColliderOn());
  EXPECT_EQ(Out(), 27);  // all but floor(0.9 × 50 × 0.6) come back
  EXPECT_EQ(Text(), "10/100");
}

TEST_F(WallHealthTest, AFreshPlayerRepairsTheTutorialWallFromSeventyOnce) {
  Build(5, 100, 100, /*tutorial=*/true);
  ASSERT_TRUE(pass->Run());  // the first pass shows the damage of the initialisation
  EXPECT_EQ(Text(), "70/100");
  EXPECT_TRUE(icon->ActiveSelf());
  EXPECT_EQ(Out(), 9);
  EXPECT_TRUE(Wave().GameIsNotStart);
  EXPECT_TRUE(Wave().IsFixWallTutorial);
  EXPECT_TRUE(calls.levelStarts.empty());

  ChangeHealth(80);
  ChangeHealth(90);
  EXPECT_EQ(Store().GetInt(kIsWallTutorialComplieteKey, 0), 0);
  ChangeHealth(100);
  EXPECT_EQ(Text(), "100/100");
  EXPECT_FALSE(icon->ActiveSelf());
  EXPECT_FALSE(Wave().GameIsNotStart);
  EXPECT_FALSE(Wave().IsFixWallTutorial);
  EXPECT_EQ(Store().GetInt(kIsWallTutorialComplieteKey, 0), 1);
  EXPECT_EQ(calls.levelStarts, std::vector<int>{1});
  EXPECT_EQ(calls.tutorialSteps, std::vector<std::string>{"3,0,WallFix,0"});

  // A later full repair in the same run is an ordinary one: the tutorial is no longer pending.
  Wave().GameIsNotStart = true;
  ChangeHealth(50);
  ChangeHealth(100);
  EXPECT_TRUE(Wave().GameIsNotStart);
  EXPECT_EQ(calls.levelStarts.size(), 1u);
  EXPECT_EQ(calls.tutorialSteps.size(), 1u);
}

TEST_F(WallHealthTest, AFullRepairAtALaterWaveNeitherStartsTheEnemiesNorReportsLevelOne) {
  Store().SetInt(kCurrentWaveKey, 12);
  Store().SetInt(kIsWallTutorialComplieteKey, 1);
  Build(5, 100, 100, /*tutorial=*/true);
  ASSERT_TRUE(pass->Run());
  EXPECT_EQ(Health().CurrentHealth, 100);  // the authored health: the tutorial does not damage it
  ChangeHealth(40);
  ChangeHealth(100);
  EXPECT_TRUE(Wave().GameIsNotStart);  // only the button starts this game
  EXPECT_TRUE(Wave().IsFixWallTutorial);
  EXPECT_TRUE(calls.levelStarts.empty());
  EXPECT_TRUE(calls.tutorialSteps.empty());
}

TEST_F(WallHealthTest, TheStoredTutorialFlagCountsAsSetWhateverItsNonZeroValue) {
  struct Case {
    int wave, stored, health, storedAfter;
  };
  const Case cases[] = {
      {1, 0, 70, 0},   // fresh: the tutorial wall starts damaged
      {1, 1, 100, 1},  // done
      {1, 2, 100, 2},  // a value the game never writes still reads as done
      {1, -1, 100, -1},
      {2, 0, 100, 1},  // past wave 1: the tutorial counts as done, the wall keeps its health
      {3, 0, 100, 1},
      {0, 0, 70, 0},  // a stored wave below 1 is wave 1: a fresh player still gets the tutorial wall
      {-25, 0, 70, 0},
  };
  for (const Case& c : cases) {
    ResetRuntimeErrors();
    SetStore(MakeMemoryStore());
    Store().SetInt(kCurrentWaveKey, c.wave);
    if (c.stored != 0) Store().SetInt(kIsWallTutorialComplieteKey, c.stored);
    ecs::World w;
    ecs::Systems p(w);
    p.Inject(&GetTime()).Inject(&Store());
    p.Add<WallHealthSystem>();
    WallHealthComponent h;
    h.MaxHealth = 100;
    h.CurrentHealth = 100;
    h.IsTutorialWall = true;
    const ecs::Entity e = w.NewEntity();
    w.Add<WallHealthComponent>(e, h);
    p.Init();
    EXPECT_EQ(w.Get<WallHealthComponent>(e).CurrentHealth, c.health)
        << "wave " << c.wave << ", stored " << c.stored;
    EXPECT_EQ(w.Has<WallChangeHealthEvent>(e), c.health == 70);
    EXPECT_EQ(Store().GetInt(kIsWallTutorialComplieteKey, 0), c.storedAfter);
  }
}

TEST_F(WallHealthTest, AWallWithoutAPositiveMaximumIsRefused) {
  // At load: the provider names the field.
  for (const char* max : {"0", "-5"}) {
    Scene target;
    const std::string doc =
        std::string(
            R"({"objects": [{"name": "Wall", "components": [{"type": "WallHealthComponentProvider", "MaxHealth": )") +
        max + "}]}]}";
    try {
      LoadObjectsInto(target, Json::parse(doc), "wall.scene.json");
      ADD_FAILURE() << "MaxHealth " << max << " was accepted";
    } catch (const std::exception& e) {
      EXPECT_NE(std::string(e.what()).find("MaxHealth must be above 0"), std::string::npos) << e.what();
    }
  }
  // A restored level below 0 (a damaged store) raises nothing and lowers nothing.
  WallHealthComponent h;
  h.MaxHealth = 100;
  h.CurrentHealth = 60;
  WallGenerationComponent g;
  g.ColumnCount = 5;
  ApplyWallHealthLevels(h, g, -3);
  EXPECT_EQ(h.MaxHealth, 100);
  EXPECT_EQ(h.CurrentHealth, 60);
  EXPECT_EQ(g.ColumnCount, 5);
  ApplyWallHealthLevels(h, g, 2);
  EXPECT_EQ(h.MaxHealth, 120);
  EXPECT_EQ(h.CurrentHealth, 80);
  EXPECT_EQ(g.ColumnCount, 7);
  // A wall that reaches the start without one anyway is refused there, not divided by.
  EXPECT_THROW(Build(1, 0, 0), std::runtime_error);
}

}  // namespace
