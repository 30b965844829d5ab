// The main map's camera on the screens people play on: tall and short phones held upright, a phone
// on its side and a desktop window. At every wall's repair zone the wall in front of the zone, its
// turret, its badge and 6 units of the road beyond it must be on the screen and off the HUD; at the
// row of upgrade pads every pad and its labels must be.
#include <algorithm>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Screen.h"
#include "engine/render/Camera.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/RectTransform.h"
#include "support/GameTest.h"
#include "support/RuleHarness.h"

using engine::Vec2;
using engine::Vec3;

namespace {

struct ScreenShape {
  int width;
  int height;
};

std::string Describe(const ScreenShape& s) {
  return std::to_string(s.width) + "x" + std::to_string(s.height);
}
void PrintTo(const ScreenShape& s, std::ostream* os) { *os << Describe(s); }

struct Rect {
  Vec2 min, max;
  bool Contains(Vec2 p) const { return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y; }
};

struct Mark {
  std::string what;
  Vec3 at;
};

// The HUD that stays on the screen: money, the wave label and bar, the settings button and START/SKIP
// where it stands when shown.
std::vector<Rect> HudRects(testsupport::RuleHarness& game) {
  game.Object("Canvas/SkipWaveButton")
      .GetComponent<engine::RectTransform>()
      ->SetAnchoredPosition({0.0f, -250.0f});
  std::vector<Rect> rects;
  for (const char* path : {"Canvas/Money", "Canvas/Wave", "Canvas/SettingsButton", "Canvas/SkipWaveButton"}) {
    Vec3 c[4];
    game.Object(path).GetComponent<engine::RectTransform>()->ScreenCorners(c);
    rects.push_back({glm::min(Vec2(c[0]), Vec2(c[2])), glm::max(Vec2(c[0]), Vec2(c[2]))});
  }
  return rects;
}

class FramingTest : public testsupport::GameTest, public ::testing::WithParamInterface<ScreenShape> {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    engine::GetScreen() = engine::Screen{GetParam().width, GetParam().height, 1.0f};
    game = testsupport::RuleHarness::FromFile("scenes/main.scene.json");
  }

  // The character on `where`; then every mark must project inside the screen (1 % in from its
  // edges) in front of the camera, and outside every HUD rectangle.
  void ExpectInView(const std::string& place, Vec3 where, const std::vector<Mark>& marks) {
    game->Place("Player", where);
    game->Step(2);
    const engine::Camera* camera = engine::Camera::Main(game->Scene());
    ASSERT_NE(camera, nullptr);
    const std::vector<Rect> hud = HudRects(*game);
    const ScreenShape s = GetParam();
    const float margin = 0.01f * static_cast<float>(std::min(s.width, s.height));
    const Rect screen{Vec2(margin),
                      Vec2(static_cast<float>(s.width) - margin, static_cast<float>(s.height) - margin)};
    for (const Mark& m : marks) {
      const Vec3 p = camera->WorldToScreenPoint(m.at);
      const std::string said = Describe(s) + ", at " + place + ": " + m.what + " at (" + std::to_string(p.x) +
                               ", " + std::to_string(p.y) + ")";
      EXPECT_GT(p.z, camera->nearClip) << said << " is behind the camera";
      EXPECT_TRUE(screen.Contains(Vec2(p))) << said << " is off the screen";
      for (const Rect& r : hud)
        EXPECT_FALSE(r.Contains(Vec2(p))) << said << " is under the HUD";
    }
  }

  std::unique_ptr<testsupport::RuleHarness> game;
};

TEST_P(FramingTest, EachWallsRepairZoneShowsTheWallItsTurretBadgeAndTheRoadBeyond) {
  for (const char* wall : {"WallTop", "WallRight", "WallBottom", "WallLeft"}) {
    const std::string path = std::string("Walls/") + wall;
    const engine::SceneNode& node = game->Object(path).Node();
    const Vec3 out = node.Forward();  // out of the base, towards the enemies
    const Vec3 along = node.Right();
    const Vec3 base = node.Position();
    std::vector<Mark> marks;
    // The stretch of wall in front of the zone (12 wide), foot and top of its courses.
    for (float x : {-6.0f, 0.0f, 6.0f})
      for (float y : {0.0f, 2.55f})
        marks.push_back({"the wall", base + along * x + Vec3(0, y, 0)});
    const Vec3 turret = game->Object(path + "/Turret").Node().Position();
    marks.push_back({"the turret's foot", turret});
    marks.push_back({"the turret's head", turret + Vec3(0, 1.3f, 0)});
    const engine::SceneNode& badge = game->Object(path + "/HealthBadge").Node();
    for (float x : {-3.1f, 2.4f})
      for (float y : {-0.4f, 0.4f})
        marks.push_back({"the badge", badge.Position() + badge.Right() * x + badge.Up() * y});
    // The road outside: from the wall's outer face 6 units on, and its 8-unit width there.
    for (float d = 0.0f; d <= 6.0f; d += 1.0f)
      marks.push_back({"the road beyond", base + out * (0.75f + d)});
    marks.push_back({"the road's sides beyond", base + out * 6.75f + along * 3.0f});
    marks.push_back({"the road's sides beyond", base + out * 6.75f - along * 3.0f});
    ExpectInView(std::string(wall) + "'s repair zone", game->Object(path + "/RepairZone").Node().Position(),
                 marks);
  }
}

TEST_P(FramingTest, ThePadRowShowsEveryPadWithItsLabels) {
  std::vector<Mark> marks;
  for (const char* pad : {"Backpack", "MiningSpeed", "MoneyPerBatch", "MoneyPerKill", "WallHealth"}) {
    const std::string path = std::string("UpgradePads/") + pad;
    const Vec3 centre = game->Object(path).Node().Position();
    for (float dx : {-1.3f, 1.3f})
      for (float dz : {-1.3f, 1.3f})
        marks.push_back({path + " (corner)", centre + Vec3(dx, 0, dz)});
    for (const char* label : {"/Title", "/Cost"}) {
      const engine::SceneNode& node = game->Object(path + label).Node();
      for (float x : {-0.8f, 0.8f})
        marks.push_back({path + label, node.Position() + node.Right() * x});
    }
  }
  ExpectInView("the pad row", game->Object("UpgradePads/MoneyPerBatch").Node().Position(), marks);
}

INSTANTIATE_TEST_SUITE_P(Screens, FramingTest,
                         ::testing::Values(ScreenShape{412, 915}, ScreenShape{360, 640},
                                           ScreenShape{1080, 1920}, ScreenShape{915, 412},
                                           ScreenShape{1280, 800}),
                         [](const ::testing::TestParamInfo<ScreenShape>& shape) {
                           return Describe(shape.param);
                         });

}  // namespace
