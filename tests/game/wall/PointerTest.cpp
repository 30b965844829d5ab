// The arrow at the screen's edge pointing to a damaged wall under attack, on the main map: which
// edge and picture, the image's layout per edge, and when it stays hidden.
#include <algorithm>
#include <array>
#include <limits>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/Screen.h"
#include "engine/render/Camera.h"
#include "engine/store/ProgressStore.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiElements.h"
#include "game/frame/EntityBinding.h"
#include "game/frame/SavedKeys.h"
#include "game/frame/ScreenEdge.h"
#include "game/turrets/WeaponRotationComponent.h"
#include "game/wall/PointerSystem.h"
#include "game/wall/WallGenerationComponent.h"
#include "game/wall/WallHealthComponent.h"
#include "support/GameTest.h"
#include "support/RuleHarness.h"

using namespace engine;
using namespace Client;
using testsupport::RuleHarness;

namespace {

// Each test runs on one loaded main map: Arrange sets up the walls, the targets and the player,
// then steps the game, and the checks read the resulting pointer objects on the canvas. The map is
// not reloaded between the cases of a test, so Arrange has to overwrite whatever the previous case
// left.
class PointerTest : public testsupport::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    // Stored before the scene is loaded, so the map starts up with the wall tutorial already done.
    Store().SetInt(kIsWallTutorialComplieteKey, 1);
    game = RuleHarness::FromFile("scenes/main.scene.json");
    game->Step();
  }
  void TearDown() override {
    // The harness goes first, while the base fixture's setup still stands; as a member it would
    // otherwise outlive the base TearDown.
    game.reset();
    GameTest::TearDown();
  }
  /// Puts the character at `at`, lets the camera settle, and sets the wall's state.
  void Arrange(const std::string& wallName, Vec3 at, int health, bool enemy) {
    auto& query = game->World().GetQuery<WallHealthComponent, WallGenerationComponent>();
    for (int k : query) {
      WallHealthComponent& wall = query.Get<WallHealthComponent>(k);
      const bool chosen =
          query.Get<WallGenerationComponent>(k).MainWallTransform.Get()->Object().Name() == wallName;
      // The walls not chosen go back to full health, so damage from an earlier case cannot raise a
      // second arrow.
      wall.CurrentHealth = chosen ? health : wall.MaxHealth;
      auto& turret = game->World().Get<WeaponRotationComponent>(wall.WeaponEntity.Get()->GetEntity());
      turret.AllTargets.clear();
      // The wall's own node serves as the target, so no enemy has to be spawned to make the list
      // non-empty.
      if (chosen && enemy) turret.AllTargets.push_back(&game->Object("Walls/" + wallName).Node());
    }
    game->Place("Player", at);
    game->Step(180);
  }
  bool Shown(const std::string& wallName) { return game->Object("Canvas/Pointers/" + wallName).ActiveSelf(); }
  Image& ImageOf(const std::string& wallName) {
    return *game->Object("Canvas/Pointers/" + wallName + "/Image").GetComponent<Image>();
  }

  std::unique_ptr<RuleHarness> game;
};

TEST_F(PointerTest, AWallOutOfViewIsPointedAtFromTheEdgeItLiesBeyond) {
  struct Case {
    const char* wall;
    Vec3 player;
    const char* sprite;
    Vec2 size;
    Vec3 local;
  };
  const Case cases[] = {
      {"WallLeft", {14, 0, 0}, "arrow_left", {200, 100}, {100, 0, 0}},
      {"WallRight", {-14, 0, 0}, "arrow_right", {200, 100}, {-100, 0, 0}},
      {"WallBottom", {0, 0, 14}, "arrow_down", {100, 200}, {0, 100, 0}},
      {"WallTop", {0, 0, -14}, "arrow_up", {100, 200}, {0, -100, 0}},
  };
  // A screen lying on its side: upright, the top wall is in view from anywhere in the base. The
  // layout per edge without the HUD in the way (keeping off the HUD has its own test).
  GetScreen() = Screen{1920, 1080, 1.0f};
  game->Object("Canvas/HudSpace").SetActive(false);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.wall);
    Arrange(c.wall, c.player, 60, true);
    ASSERT_TRUE(Shown(c.wall));
    Image& image = ImageOf(c.wall);
    EXPECT_EQ(image.sprite, c.sprite);
    const Vec2 size = image.Object().GetComponent<RectTransform>()->Size();
    EXPECT_FLOAT_EQ(size.x, c.size.x);
    EXPECT_FLOAT_EQ(size.y, c.size.y);
    const Vec3 local = image.Object().Node().LocalPosition();
    EXPECT_FLOAT_EQ(local.x, c.local.x);
    EXPECT_FLOAT_EQ(local.y, c.local.y);
    // The arrow stands on that edge of the screen.
    const Vec3 at = game->Object(std::string("Canvas/Pointers/") + c.wall).Node().Position();
    const Vec2 screen(static_cast<float>(GetScreen().width), static_cast<float>(GetScreen().height));
    const float edgeGap[] = {at.x, screen.x - at.x, at.y, screen.y - at.y};
    const int edge = static_cast<int>(&c - cases);
    EXPECT_NEAR(edgeGap[edge], 0.0f, 1.0f);
    EXPECT_GT(at.x, -1.0f);
    EXPECT_LT(at.x, screen.x + 1.0f);
    EXPECT_GT(at.y, -1.0f);
    EXPECT_LT(at.y, screen.y + 1.0f);
    // Only that wall is damaged and attacked.
    for (const char* other : {"WallLeft", "WallRight", "WallBottom", "WallTop"})
      if (std::string(other) != c.wall) {
        EXPECT_FALSE(Shown(other)) << other;
      }
  }
}

TEST_F(PointerTest, TheArrowHidesAtFullOrNoHealthWithoutAnEnemyAndWhenTheWallIsInView) {
  struct Case {
    const char* why;
    Vec3 player;
    int health;
    bool enemy;
  };
  const Case cases[] = {{"full health", {14, 0, 0}, 100, true},
                        {"no enemy", {14, 0, 0}, 60, false},
                        {"in view", {-12, 0, 0}, 60, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    Arrange("WallLeft", c.player, c.health, c.enemy);
    EXPECT_FALSE(Shown("WallLeft"));
  }
  Arrange("WallLeft", {14, 0, 0}, 60, true);  // and back
  EXPECT_TRUE(Shown("WallLeft"));
}

// A fallen wall: the pointer lets go of it, its alarm does not. Out of view its arrow flashes red at
// the edge, enemies or not, until the first repair brick stands it up; in view there is no arrow.
TEST_F(PointerTest, AFallenWallsArrowFlashesRedUntilItIsRepaired) {
  Arrange("WallLeft", {14, 0, 0}, 0, false);
  std::set<bool> lit;
  for (int frame = 0; frame < 30; ++frame) {
    game->Step();
    ASSERT_TRUE(Shown("WallLeft"));
    const Color c = ImageOf("WallLeft").color;
    EXPECT_LT(c.y, 0.5f);  // red
    lit.insert(c.w > 0.9f);
  }
  EXPECT_EQ(lit.size(), 2u);  // on and off
  EXPECT_EQ(ImageOf("WallLeft").sprite, "arrow_left");
  Arrange("WallLeft", {-12, 0, 0}, 0, false);
  EXPECT_FALSE(Shown("WallLeft"));  // in view
  Arrange("WallLeft", {14, 0, 0}, 10, false);
  EXPECT_FALSE(Shown("WallLeft"));  // standing again, nobody at it
  Arrange("WallLeft", {14, 0, 0}, 10, true);
  ASSERT_TRUE(Shown("WallLeft"));
  EXPECT_EQ(ImageOf("WallLeft").color, Color(1.0f));  // the pointer's own arrow again
}

// Blows on a wall make its badge pulse red; some time after the last one it is white and at rest.
TEST_F(PointerTest, ABadgePulsesRedWhileItsWallTakesBlows) {
  const std::string badge = "Walls/WallTop/HealthBadge";
  const Vec3 rest = game->Object(badge).Node().LocalScale();
  WallHealthComponent& wall = *game->World().TryGet<WallHealthComponent>(
      game->Object("Walls/WallTop").GetComponent<EntityBinding>()->GetEntity());
  float reddest = 1.0f, largest = 0.0f;
  for (int blow = 0; blow < 4; ++blow) {
    wall.CurrentHealth -= 5;
    for (int frame = 0; frame < 30; ++frame) {
      game->Step();
      reddest = std::min(reddest, game->Object(badge + "/Label").GetComponent<WorldText>()->color.y);
      largest = std::max(largest, game->Object(badge).Node().LocalScale().x / rest.x);
    }
  }
  EXPECT_LT(reddest, 0.4f);
  EXPECT_GT(largest, 1.08f);
  game->StepSeconds(2.0f);
  EXPECT_EQ(game->Object(badge + "/Label").GetComponent<WorldText>()->color, Color(1.0f));
  EXPECT_EQ(game->Object(badge).Node().LocalScale(), rest);
}

TEST(PointerCrossingTest, TheNearerSidePlaneDecidesAndATieGoesToTheEarlierPlane) {
  // A point is inside a plane when dot(normal, point) plus the second value is positive: for the
  // left plane x + 1 > 0. Entries 4 and 5 are not filled in, so no expected result may depend on
  // them.
  std::array<FrustumPlane, 6> planes;
  planes[0] = {{1, 0, 0}, 1};   // left: x > -1
  planes[1] = {{-1, 0, 0}, 2};  // right: x < 2
  planes[2] = {{0, 1, 0}, 1};   // bottom: y > -1
  planes[3] = {{0, -1, 0}, 3};  // top: y < 3
  struct Case {
    Vec3 direction;
    float distance;
    int edge;
  };
  const float inf = std::numeric_limits<float>::infinity();
  // Distances are lengths in space, not multiples of the direction: {0, -4, 0} reaches y = -1
  // after 1, not 0.25. For {1, -3, 0} the bottom is met at a third of the vector, sqrt(10) / 3 or
  // about 1.05, well before the right side at twice the vector, about 6.32.
  const Case cases[] = {{{-1, 0, 0}, 1.0f, 0},
                        {{1, 0, 0}, 2.0f, 1},
                        {{0, -4, 0}, 1.0f, 2},
                        {{0, 1, 0}, 3.0f, 3},
                        {{-1, -1, 0}, std::sqrt(2.0f), 0},  // through the corner: left before bottom
                        {{1, -3, 0}, std::sqrt(10.0f) / 3.0f, 2},
                        {{0, 0, 1}, inf, 0},   // along every side plane
                        {{0, 0, 0}, inf, 0}};  // on the wall's point
  for (const Case& c : cases) {
    const ScreenEdge::Hit hit = ScreenEdge::FirstSideCrossing(planes, Vec3(0.0f), c.direction);
    EXPECT_EQ(hit.edge, c.edge) << c.direction.x << "," << c.direction.y;
    // The difference of two infinities is NaN, so these rows test for infinity instead of using a
    // tolerance. They also expect edge 0, the same as a real left crossing, so only the distance
    // tells the two apart.
    if (std::isinf(c.distance)) {
      EXPECT_TRUE(std::isinf(hit.distance));
    } else {
      EXPECT_NEAR(hit.distance, c.distance, 1e-5f);
    }
  }
}

}  // namespace
