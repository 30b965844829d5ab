/*
 * Runs a table of held direction keys, with and without a finger down, through KeyboardStickValue
 * and compares the stick value: opposite keys cancel, a diagonal keeps length one, and a finger
 * down gives zero whatever is held.
 */
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/desktop/KeyboardStickInput.h"

namespace {

using desktop::DirectionKeys;
using desktop::KeyboardStickValue;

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

}  // namespace
