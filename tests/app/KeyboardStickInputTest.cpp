#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/shared/StickInput.h"
#include "engine/core/Screen.h"
#include "engine/store/ProgressStore.h"
#include "support/GameTest.h"
#include "support/RuleHarness.h"

namespace {

using app::DirectionKeys;
using app::KeyboardStickValue;

TEST(KeyboardStickInput, KeysSteerOnlyWhileNoFingerIsDown) {
  struct Case {
    std::string name;
    DirectionKeys keys;
    bool fingerDown;
    engine::Vec2 expected;
  };
  // One axis of a diagonal of length one, about 0.7071, as 0.5 + 0.5 = 1. Right with down gives
  // (0.7071, -0.7071), because down is negative y.
  const float d = 1.0f / std::sqrt(2.0f);
  const std::vector<Case> cases = {
      {"nothing held", {}, false, {0, 0}},
      {"up", {.up = true}, false, {0, 1}},
      {"left", {.left = true}, false, {-1, 0}},
      {"diagonal stays at length one", {.right = true, .down = true}, false, {d, -d}},
      {"opposite keys cancel", {.left = true, .right = true, .up = true}, false, {0, 1}},
      // A press that has not dragged must not walk, whatever key is held meanwhile.
      {"up held while the mouse is pressed", {.up = true}, true, {0, 0}},
      {"diagonal held while the mouse is pressed", {.left = true, .up = true}, true, {0, 0}},
      {"mouse pressed, nothing held", {}, true, {0, 0}},
  };
  for (const Case& c : cases) {
    const engine::Vec2 v = KeyboardStickValue(c.keys, c.fingerDown);
    EXPECT_NEAR(v.x, c.expected.x, 1e-6f) << c.name;
    EXPECT_NEAR(v.y, c.expected.y, 1e-6f) << c.name;
  }
}

// The web page names keys by their DOM code; both layouts' direction keys map, nothing else does.
TEST(KeyboardStickInput, DomCodesOfArrowsAndWasdAreDirectionKeys) {
  DirectionKeys keys;
  for (const char* code : {"KeyW", "ArrowLeft"})
    EXPECT_TRUE(app::SetDirectionKey(keys, code, true)) << code;
  EXPECT_EQ(KeyboardStickValue(keys, false), engine::Vec2(-1, 1) / std::sqrt(2.0f));
  EXPECT_FALSE(app::SetDirectionKey(keys, "KeyQ", true));
  EXPECT_FALSE(app::SetDirectionKey(keys, "Space", true));
  EXPECT_TRUE(app::SetDirectionKey(keys, "KeyW", false));
  EXPECT_TRUE(app::SetDirectionKey(keys, "ArrowLeft", false));
  EXPECT_EQ(KeyboardStickValue(keys, false), engine::Vec2(0));
}

TEST(KeyboardStickInput, TheGamepadStickHasADeadZoneAndStretchesTheRest) {
  struct Case {
    const char* name;
    float x, y;
    engine::Vec2 expected;
  };
  const Case cases[] = {
      {"at rest", 0, 0, {0, 0}},
      {"drift inside the dead zone", 0.15f, -0.1f, {0, 0}},
      {"pushed up (the pad's y is down)", 0, -1, {0, 1}},
      {"half way right", 0.6f, 0, {0.5f, 0}},
      {"a corner past the rim stays at length one", 1, 1, {1 / std::sqrt(2.0f), -1 / std::sqrt(2.0f)}},
      {"not a number", std::nanf(""), 0, {0, 0}},
  };
  for (const Case& c : cases) {
    const engine::Vec2 v = app::GamepadStickValue(c.x, c.y);
    EXPECT_NEAR(v.x, c.expected.x, 1e-5f) << c.name;
    EXPECT_NEAR(v.y, c.expected.y, 1e-5f) << c.name;
  }
  // Keys win over the pad; a finger wins over both.
  const engine::Vec2 pad(0.3f, 0.4f);
  EXPECT_EQ(KeyboardStickValue({}, false, pad), pad);
  EXPECT_EQ(KeyboardStickValue({.right = true}, false, pad), engine::Vec2(1, 0));
  EXPECT_EQ(KeyboardStickValue({}, true, pad), engine::Vec2(0));
}

class GamepadButtonTest : public testsupport::GameTest {};

// The main button presses what a finger would: START at a fresh scene, the turret window's buy while
// it is open, "Try again" over everything; nothing under the settings window.
TEST_F(GamepadButtonTest, TheMainButtonPressesTheButtonOnShow) {
  engine::Store().SetInt("IsWallTutorialCompliete", 1);
  auto game = testsupport::RuleHarness::FromFile("scenes/main.scene.json");
  game->StepSeconds(1.0f);  // START slides in
  const engine::Screen& screen = engine::GetScreen();
  const engine::Vec2 size(static_cast<float>(screen.width), static_cast<float>(screen.height));
  EXPECT_EQ(app::GamepadButton(game->Scene(), size), "Canvas/SkipWaveButton");
  game->Object("Canvas/TurretUpgrade/Window").SetActive(true);
  EXPECT_EQ(app::GamepadButton(game->Scene(), size), "Canvas/TurretUpgrade/Window/Panel/Damage/BuyButton");
  game->Object("Canvas/LoseScreen").SetActive(true);
  EXPECT_EQ(app::GamepadButton(game->Scene(), size), "Canvas/LoseScreen/Panel/RestartButton");
  game->Object("Canvas/LoseScreen").SetActive(false);
  game->Object("Canvas/TurretUpgrade/Window").SetActive(false);
  game->Click("Canvas/SettingsButton");
  EXPECT_EQ(app::GamepadButton(game->Scene(), size), "");
  game->Click("Canvas/SettingsWindow/Panel/Close");
  game->Click("Canvas/SkipWaveButton");
  game->StepSeconds(1.0f);  // START slid away: off the screen, not pressed
  EXPECT_EQ(app::GamepadButton(game->Scene(), size), "");
}

}  // namespace
