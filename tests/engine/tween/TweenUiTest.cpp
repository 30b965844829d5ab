/*
 * Checks tweens on UI elements: anchored and local moves of a rectangle, and colour fades of
 * canvas and world text. Each test starts tweens on the fixture's scene, steps them with Run and
 * compares the values reached.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/scene/Scene.h"
#include "engine/timer/TimerFacility.h"
#include "engine/tween/TweenFacility.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiElements.h"

using namespace engine;

namespace {

class TweenUiTest : public ::testing::Test {
 protected:
  void SetUp() override { GetTime() = Time{}; }
  // Tweens step before timers, so a tween started by a timer callback makes its first progress in
  // the next frame.
  void Run(int frames, float dt = 0.05f) {
    for (int i = 0; i < frames; ++i) {
      scene.Tweens().Update(dt, dt);
      scene.Timers().Update(dt, dt);
    }
  }

  Scene scene;
  // Must stay declared after `scene`: members initialise in declaration order, and the lambda
  // creates the canvas in it.
  SceneObject& canvas = [this]() -> SceneObject& {
    SceneObject& c = scene.CreateObject("Canvas");
    c.AddComponent<Canvas>();
    return c;
  }();
};

TEST_F(TweenUiTest, SkipButtonSlidesByAnchoredXAndStepsAsideByLocalPosition) {
  SceneObject& button = scene.CreateObject("SkipWave", &canvas.Node());
  auto& rect = button.AddComponent<RectTransform>();
  rect.anchorMin = rect.anchorMax = {1.0f, 0.5f};
  rect.SetAnchoredPosition({400, -230});
  const float offset = button.Node().LocalPosition().x - rect.AnchoredPosition().x;

  TweenFacility& tweens = scene.Tweens();
  tweens.AnchorMoveX(rect, 0.0f, 0.5f);  // default easing: OutQuad
  Run(5);
  EXPECT_NEAR(rect.AnchoredPosition().x, 100.0f, 1e-3f);  // 400 × (1 − 0.75)
  EXPECT_NEAR(button.Node().LocalPosition().x - rect.AnchoredPosition().x, offset, 1e-3f);  // node follows
  EXPECT_FLOAT_EQ(rect.AnchoredPosition().y, -230.0f);
  // Eleven frames make 0.55 s, one frame more than the tween needs, so rounding in the summed
  // steps cannot leave it unfinished.
  Run(6);
  EXPECT_EQ(rect.AnchoredPosition().x, 0.0f);

  tweens.LocalMove(rect, {950, -230, 0}, 0.5f);
  Run(11);
  EXPECT_EQ(button.Node().LocalPosition(), Vec3(950, -230, 0));
  EXPECT_NEAR(rect.AnchoredPosition().x, 950.0f - offset, 1e-3f);

  tweens.AnchorMove(rect, {10, 20}, 1.0f);
  tweens.LocalMove(rect, {500, -230, 0}, 1.0f);
  EXPECT_EQ(tweens.KillAll(rect), 2);
}

TEST_F(TweenUiTest, HintFadesInThenOutFourSecondsLater) {
  SceneObject& hint = scene.CreateObject("Hint", &canvas.Node());
  auto& text = hint.AddComponent<Text>();
  text.SetColor({1, 1, 1, 0});
  scene.Tweens().ColorTo(text, {1, 1, 1, 1}, 1.0f).SetEase(Ease::Linear);
  scene.Timers().After(4.0f, [&] { scene.Tweens().ColorTo(text, {1, 1, 1, 0}, 1.0f).SetEase(Ease::Linear); });
  Run(10);
  EXPECT_NEAR(text.GetColor().w, 0.5f, 1e-4f);
  Run(70);  // 4 s: the fade-out was just asked for
  EXPECT_EQ(text.GetColor(), Color(1, 1, 1, 1));
  Run(10);
  // One 0.05 s frame changes this fade by 0.05, so the tolerance allows the timer to fire a frame
  // off.
  EXPECT_NEAR(text.GetColor().w, 0.5f, 0.06f);
  Run(20);
  EXPECT_EQ(text.GetColor(), Color(1, 1, 1, 0));
}

TEST_F(TweenUiTest, WorldLabelColourClampsOvershootAndStopsWithItsObject) {
  SceneObject& pad = scene.CreateObject("Pad");
  auto& price = pad.AddComponent<WorldText>();
  price.SetColor({0.5f, 0.5f, 0.5f, 1});
  scene.Tweens().ColorTo(price, {1, 0, 0, 1}, 1.0f).SetEase(Ease::OutBack);
  float highestRed = 0.0f;
  // At 0.75 s OutBack is near 1.064; unclamped, red would be about 1.03 and green about -0.03.
  for (int i = 0; i < 15; ++i) {
    Run(1);
    highestRed = std::max(highestRed, price.GetColor().x);
  }
  EXPECT_LE(highestRed, 1.0f);
  EXPECT_GE(price.GetColor().y, 0.0f);
  const Color frozen = price.GetColor();
  // EndOfFrame is not called, so `price` can still be read after this.
  scene.Destroy(&pad);
  Run(10);
  EXPECT_EQ(price.GetColor(), frozen);
  EXPECT_EQ(scene.Tweens().ActiveCount(), 0u);
}

}  // namespace
