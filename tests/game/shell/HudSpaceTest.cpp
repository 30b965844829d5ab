// The HUD owns its space on the main map: no world label, badge or guide arrow is drawn over a HUD
// element or cut by the screen's edge (HudSpace fades it), and screen-edge arrows keep off the HUD.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Screen.h"
#include "engine/render/Camera.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/HudLabel.h"
#include "engine/ui/HudSpace.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiElements.h"
#include "game/frame/ScreenEdge.h"
#include "support/GameTest.h"
#include "support/RuleHarness.h"

using engine::HudLabel;
using engine::HudSpace;
using engine::ScreenRect;
using engine::Vec2;
using engine::Vec3;

namespace {

class HudSpaceTest : public testsupport::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    engine::GetScreen() = engine::Screen{412, 915, 1.0f};
    game = testsupport::RuleHarness::FromFile("scenes/main.scene.json");
  }

  ScreenRect RectOf(const std::string& path) const {
    Vec3 c[4];
    game->Object(path).GetComponent<engine::RectTransform>()->ScreenCorners(c);
    return {glm::min(Vec2(c[0]), Vec2(c[2])), glm::max(Vec2(c[0]), Vec2(c[2]))};
  }

  // Every label group shown now (not faded) lies wholly on the screen and meets none of the HUD's
  // elements (the joystick's ring while `held`); returns how many groups were faded.
  int ExpectLabelsClear(const std::string& frame, bool held = false) {
    const engine::Camera& camera = *engine::Camera::Main(game->Scene());
    std::vector<ScreenRect> hud;
    for (const char* path : {"Canvas/Money", "Canvas/Wave", "Canvas/SettingsButton", "Canvas/SkipWaveButton"})
      if (game->Object(path).ActiveInHierarchy()) hud.push_back(RectOf(path));
    if (held) hud.push_back(RectOf("Canvas/Joystick/Ring"));
    int faded = 0;
    for (const HudLabel* group : game->Scene().FindAll<HudLabel>()) {
      if (!group->Object().ActiveInHierarchy()) continue;
      if (group->alpha <= 0.01f) {
        ++faded;
        continue;
      }
      ScreenRect r;
      const std::string what = frame + ": " + group->Object().Path();
      EXPECT_TRUE(HudSpace::GroupRect(*group, camera, r)) << what << " is shown behind the camera";
      EXPECT_TRUE(r.min.x >= 0 && r.min.y >= 0 && r.max.x <= 412 && r.max.y <= 915)
          << what << " is cut by the edge";
      for (const ScreenRect& h : hud)
        EXPECT_FALSE(h.Meets(r)) << what << " is shown over the HUD";
    }
    return faded;
  }

  std::unique_ptr<testsupport::RuleHarness> game;
};

TEST_F(HudSpaceTest, EveryWorldLabelBelongsToAGroupTheHudKeepsOff) {
  for (const engine::WorldText* text : game->Scene().FindAll<engine::WorldText>()) {
    bool grouped = false;
    for (const engine::SceneNode* n = &text->Node(); n != nullptr && !grouped; n = n->Parent())
      grouped = n->Object().GetComponent<HudLabel>() != nullptr;
    EXPECT_TRUE(grouped) << text->Object().Path();
  }
}

TEST_F(HudSpaceTest, NoLabelIsShownOverTheHudOrCutByTheEdge) {
  game->StepSeconds(0.5f);
  ExpectLabelsClear("the fresh start");
  // Places where labels run under the money, the wave bar and START, or off the sides: there some
  // groups must be faded, and the rest still clear.
  const struct {
    const char* name;
    Vec3 at;
  } places[] = {{"below the sell point", {0, 0, 0}},
                {"by the lower field", {-6, 0, -8}},
                {"at the right wall", {13.8f, 0, 4}}};
  for (const auto& place : places) {
    game->Place("Player", place.at);
    game->StepSeconds(0.5f);
    EXPECT_GT(ExpectLabelsClear(place.name), 0) << place.name << ": nothing needed fading";
  }
  // A finger on the joystick over the pad row (the stick held still).
  game->Place("Player", {0, 0, -6});
  game->HoldStick({0.0f, 0.0f});
  game->StepSeconds(0.5f);
  ExpectLabelsClear("the joystick held", true);
  game->ReleaseStick();
}

TEST_F(HudSpaceTest, AGroupFadesOutUnderTheHudAndBackInWhenClear) {
  game->StepSeconds(0.5f);
  HudLabel& title = *game->Object("UpgradePads/BrickField1/Title").GetComponent<HudLabel>();
  const float shown = title.alpha;
  ASSERT_EQ(shown, 1.0f);
  // The money panel moved over the title (its pivot is its top-left corner).
  ScreenRect r;
  ASSERT_TRUE(HudSpace::GroupRect(title, *engine::Camera::Main(game->Scene()), r));
  engine::SceneNode& money = game->Object("Canvas/Money").Node();
  const Vec3 home = money.Position();
  money.SetPosition(Vec3(r.min.x - 4.0f, r.max.y + 4.0f, 0.0f));
  game->Step(3);
  EXPECT_LT(title.alpha, shown) << "it fades, not jumps";
  game->StepSeconds(0.5f);
  EXPECT_EQ(title.alpha, 0.0f);
  EXPECT_EQ(game->Object("UpgradePads/BrickField1/Title").GetComponent<engine::WorldText>()->fade, 0.0f);
  money.SetPosition(home);
  game->StepSeconds(0.5f);
  EXPECT_EQ(title.alpha, 1.0f);
}

TEST_F(HudSpaceTest, AnEdgeArrowKeepsOffTheHud) {
  // The top-left corner of the screen is the money's: an arrow laid out there slides down off it.
  engine::SceneObject& arrow = game->Object("Canvas/Pointers/WallLeft");
  arrow.SetActive(true);
  auto* image = game->Object("Canvas/Pointers/WallLeft/Image").GetComponent<engine::Image>();
  const ScreenRect money = RectOf("Canvas/Money");
  arrow.Node().SetPosition(Vec3(0.0f, 0.5f * (money.min.y + money.max.y), 0.0f));
  Client::ScreenEdge::LayOutImage(0, {"arrow_left", "arrow_right", "arrow_down", "arrow_up"}, *image);
  const ScreenRect r = RectOf("Canvas/Pointers/WallLeft/Image");
  EXPECT_FALSE(r.Meets(money));
  EXPECT_LE(r.max.y, money.min.y);
}

}  // namespace
