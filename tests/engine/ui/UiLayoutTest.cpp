#include <gtest/gtest.h>

#include "engine/assets/SceneLoader.h"
#include "engine/core/Screen.h"
#include "engine/scene/Scene.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiElements.h"
#include "engine/ui/UiSystem.h"
#include "support/ExpectNear.h"

using namespace engine;
using testsupport::ExpectNear;

namespace {

void SetScreen(int w, int h) {
  GetScreen().width = w;
  GetScreen().height = h;
}

// A canvas with a corner badge (anchored to the top right), a bottom bar stretched across the width,
// and a child inside the badge.
const char* kHud = R"({"objects": [
  {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
    {"name": "Badge", "components": [
       {"type": "RectTransform", "anchorMin": [1, 1], "anchorMax": [1, 1], "pivot": [1, 1],
        "anchoredPosition": [-20, -30], "sizeDelta": [200, 100]},
       {"type": "Image"}],
     "children": [
       {"name": "Dot", "components": [
          {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0.5, 0.5],
           "anchoredPosition": [10, 10], "sizeDelta": [20, 20]}]}]},
    {"name": "Bar", "components": [
       {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 0], "pivot": [0.5, 0],
        "anchoredPosition": [0, 40], "sizeDelta": [-40, 100]}]}]}]})";

class UiLayoutTest : public ::testing::Test {
 protected:
  void SetUp() override { m_saved = GetScreen(); }
  void TearDown() override { GetScreen() = m_saved; }
  std::unique_ptr<Scene> Load(const char* text) {
    auto scene = std::make_unique<Scene>();
    LoadObjectsInto(*scene, Json::parse(text), "hud.scene.json");
    return scene;
  }
  static RectTransform& Rect(Scene& s, const char* path) {
    return *s.Find(path)->GetComponent<RectTransform>();
  }

 private:
  Screen m_saved;
};

TEST_F(UiLayoutTest, CanvasScaleMatchesWidthHeightOrBlend) {
  struct Case {
    int w, h;
    float match;
    float scale;
  };
  const Case cases[] = {
      {1080, 1920, 0.5f, 1.0f},   // the reference itself
      {540, 960, 0.5f, 0.5f},     // same aspect, half size
      {1080, 2400, 0.0f, 1.0f},   // taller phone, width matched
      {1080, 2400, 1.0f, 1.25f},  // taller phone, height matched
      {2160, 960, 0.5f, 1.0f},    // log blend: ×2 wide and ×0.5 tall cancel out
  };
  for (const Case& c : cases) {
    SetScreen(c.w, c.h);
    Canvas canvas;
    canvas.matchWidthOrHeight = c.match;
    EXPECT_NEAR(canvas.ScaleFactor(), c.scale, 1e-5f) << c.w << "x" << c.h << " match " << c.match;
    ExpectNear(canvas.CanvasSize(), Vec2(c.w, c.h) / c.scale);
  }
}

TEST_F(UiLayoutTest, AnchoredRectanglesLandOnTheScreenForSeveralSizes) {
  struct Case {
    int w, h;
    Vec2 badgeMin, badgeMax;  // screen pixels
    float barWidth;           // canvas units
  };
  // 540 × 960: scale 0.5, canvas 1080 × 1920. 1080 × 2400 (match 0.5): scale sqrt(1.25).
  const float s = std::sqrt(1.25f);
  const Case cases[] = {
      {540, 960, {430.0f, 895.0f}, {530.0f, 945.0f}, 1040.0f},
      {1080,
       2400,
       {1080.0f - 220.0f * s, 2400.0f - 130.0f * s},
       {1080.0f - 20.0f * s, 2400.0f - 30.0f * s},
       1080.0f / s - 40.0f},
  };
  for (const Case& c : cases) {
    SetScreen(c.w, c.h);
    auto scene = Load(kHud);
    scene->Ui().Layout();
    Vec3 corners[4];
    Rect(*scene, "Canvas/Badge").ScreenCorners(corners);
    ExpectNear(Vec2(corners[0]), c.badgeMin);
    ExpectNear(Vec2(corners[2]), c.badgeMax);
    EXPECT_NEAR(Rect(*scene, "Canvas/Bar").Size().x, c.barWidth, 1e-2f);
    EXPECT_NEAR(Rect(*scene, "Canvas/Bar").Size().y, 100.0f, 1e-4f);
    // The dot sits 10 units in from the badge's bottom-left corner.
    ExpectNear(Vec2(Rect(*scene, "Canvas/Badge/Dot").Node().Position()),
               c.badgeMin + Vec2(10.0f) * (c.badgeMax.x - c.badgeMin.x) / 200.0f);
  }
}

TEST_F(UiLayoutTest, ScreenPointToLocalPointIsRelativeToThePivotInCanvasUnits) {
  SetScreen(540, 960);  // one screen pixel = two canvas units
  auto scene = Load(kHud);
  RectTransform& badge = Rect(*scene, "Canvas/Badge");  // pivot at its top right, screen (530, 945)
  Vec2 local;
  ASSERT_TRUE(badge.ScreenPointToLocalPoint({530.0f, 945.0f}, local));
  ExpectNear(local, {0.0f, 0.0f});
  ASSERT_TRUE(badge.ScreenPointToLocalPoint({480.0f, 920.0f}, local));
  ExpectNear(local, {-100.0f, -50.0f});
  EXPECT_TRUE(badge.ContainsScreenPoint({480.0f, 920.0f}));
  EXPECT_FALSE(badge.ContainsScreenPoint({420.0f, 920.0f}));

  // A scaled-up rectangle: the same screen offset is fewer local units.
  badge.Node().SetLocalScale({2.0f, 2.0f, 1.0f});
  ASSERT_TRUE(badge.ScreenPointToLocalPoint({480.0f, 920.0f}, local));
  ExpectNear(local, {-50.0f, -25.0f});
  // Collapsed to nothing: no local point exists.
  badge.Node().SetLocalScale({0.0f, 0.0f, 1.0f});
  EXPECT_FALSE(badge.ScreenPointToLocalPoint({480.0f, 920.0f}, local));

  // Outside any canvas there is nothing to convert through.
  Scene loose;
  SceneObject& o = loose.CreateObject("Loose");
  RectTransform& rect = o.AddComponent<RectTransform>();
  EXPECT_FALSE(rect.ScreenPointToLocalPoint({0.0f, 0.0f}, local));
}

TEST_F(UiLayoutTest, NodeAndAnchoredPositionFollowEachOther) {
  SetScreen(540, 960);
  auto scene = Load(kHud);
  RectTransform& bar = Rect(*scene, "Canvas/Bar");
  // Bar pivot: bottom centre of the canvas + 40 units up = screen (270, 20).
  ExpectNear(Vec2(bar.Node().Position()), {270.0f, 20.0f});

  // On the overlay world units are screen pixels: placing the node moves the rectangle.
  bar.Node().SetPosition({100.0f, 50.0f, 0.0f});
  ExpectNear(bar.AnchoredPosition(), {(100.0f - 270.0f) * 2.0f, 100.0f});

  bar.SetAnchoredPosition({0.0f, 0.0f});
  ExpectNear(Vec2(bar.Node().Position()), {270.0f, 0.0f});

  // A plain field write is picked up at the next layout.
  bar.anchoredPosition = {20.0f, 40.0f};
  scene->Ui().Layout();
  ExpectNear(Vec2(bar.Node().Position()), {280.0f, 20.0f});

  // A new screen size keeps the anchored position and moves the node.
  SetScreen(1080, 1920);
  scene->Ui().Layout();
  ExpectNear(bar.AnchoredPosition(), {20.0f, 40.0f});
  ExpectNear(Vec2(bar.Node().Position()), {560.0f, 40.0f});
}

TEST_F(UiLayoutTest, SetSizeAccountsForStretchedAnchors) {
  SetScreen(1080, 1920);
  auto scene = Load(kHud);
  RectTransform& bar = Rect(*scene, "Canvas/Bar");
  bar.SetSize({500.0f, 80.0f});
  ExpectNear(bar.Size(), {500.0f, 80.0f});
  ExpectNear(bar.sizeDelta, {500.0f - 1080.0f, 80.0f});
}

}  // namespace
