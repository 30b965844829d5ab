// A small scene for the money and sell point tests: the spine, a camera, the money panel with its
// counter and coin effect, a sell point with its slots, counter label and trigger volume, and a
// character with a backpack (no pickup rules: tests put bricks on the back with GiveBricks).
#pragma once

#include <string>

#include "engine/assets/Json.h"
#include "engine/math/Types.h"
#include "engine/scene/Scene.h"
#include "game/bricks/PlayerBackpackController.h"
#include "support/RuleHarness.h"
#include "support/SceneBuilder.h"

namespace economytest {

// Builds a sale scene as JSON text from a handful of numbers, so that a test states just the
// figures it is about. SellSetup carries those figures into EconomySceneJson, which nests the
// objects and ties them together by path, such as Canvas/Money/Text, so renaming a node means
// changing the paths that lead to it. The test loads the text, and GiveBricks then works on the
// running scene: it needs the backpack component to exist already.
struct SellSetup {
  int batch = 10;
  // Has to be at least batch, or the scene is refused at load: 9 slots for a batch of 10 fail, 10
  // pass.
  int slots = 10;
  int pay = 25;
  // Seconds between two hand-overs, and also the wait before the first one of a visit.
  float interval = 0.5f;
  // Bricks already counted when the scene starts. A value above batch loads and pays at the next
  // hand-over; a negative one is refused.
  int currentBrick = 0;
  bool coins = true;  ///< a CoinAnimationView in the scene
};

// The sell zone is the box z 2..4 around x = 0; the character waits at z = -5.
inline const engine::Vec3 kInside{0.0f, 0.0f, 3.0f};
inline const engine::Vec3 kOutside{0.0f, 0.0f, -5.0f};

// The numbers of `s` go into the components unchecked, so an invalid setup, such as a batch of 0,
// reaches the loader, where the refusal test wants it to fail.
inline std::string EconomySceneJson(const SellSetup& s = {}) {
  using namespace testsupport::scene;
  Json money = Json::array({{{"type", "RectTransform"},
                             {"anchorMin", {0, 1}},
                             {"anchorMax", {0, 1}},
                             {"pivot", {0, 1}},
                             {"anchoredPosition", {36, -48}},
                             {"sizeDelta", {380, 110}}}});
  for (const Json& c : MoneyCounterComponents("Canvas/Money/Text"))
    money.push_back(c);
  // With coins off the panel keeps its counter and label, and just the effect is left out.
  if (s.coins)
    money.push_back({{"type", "CoinAnimationView"},
                     {"coinPrefab", "@Coin"},
                     {"target", "Canvas/Money/Icon"},
                     {"punchTarget", "Canvas/Money/Text"}});
  // Spans 18 to 102 across the panel, which leaves a gap before the label at 120.
  const Json icon = Obj("Icon", Json::array({{{"type", "RectTransform"},
                                              {"anchorMin", {0, 0.5}},
                                              {"anchorMax", {0, 0.5}},
                                              {"pivot", {0, 0.5}},
                                              {"anchoredPosition", {18, 0}},
                                              {"sizeDelta", {84, 84}}}}));
  // Stretched over the panel with 130 taken off the width: 380 - 130 = 250, so the label runs from
  // 120 to 370. The authored "?" can't be mistaken for a balance, so a test that reads "0" knows
  // the counter wrote it.
  const Json text = Obj("Text", Json::array({{{"type", "RectTransform"},
                                              {"anchorMin", {0, 0}},
                                              {"anchorMax", {1, 1}},
                                              {"pivot", {0, 0.5}},
                                              {"anchoredPosition", {120, 0}},
                                              {"sizeDelta", {-130, 0}}},
                                             {{"type", "Text"}, {"text", "?"}}}));
  const Json canvas = Obj("Canvas", Json::array({{{"type", "Canvas"}}}),
                          Json::array({Obj("Money", money, Json::array({icon, text}))}));
  Json camera = Obj("MainCamera", Json::array({{{"type", "Camera"}, {"fieldOfView", 52}}}), Json::array(),
                    Json::array({0, 14, -10}));
  // Tag and tilt are set on the finished object, since the Obj call above passes just name,
  // components, children and position.
  camera["tag"] = "MainCamera";
  camera["euler"] = {55, 0, 0};

  // The point stands at z = 5 and its zone 2 units nearer, at z = 3; with a box of 3 x 2 x 2 that
  // gives x -1.5..1.5 and z 2..4 in the world. The slot nodes and the PointMove paths are made
  // from the same count, so each path has its node.
  const Json sellPoint =
      Obj("SellPoint",
          Json::array({{{"type", "ConvertToEntity"}},
                       {{"type", "EntityBinding"}},
                       {{"type", "SellPointComponentProvider"},
                        {"sellPointPosition", "SellPoint/CoinsFrom"},
                        {"CurrentBrick", s.currentBrick},
                        {"MaxBricksForSale", s.batch},
                        {"MoneyForSale", s.pay},
                        {"SellCubes", Json::array()},
                        {"PointMove", SellSlotPaths(s.slots)}}}),
          Json::array({SellSlots(s.slots, {-2.0f, 1.0f, 0.0f}, {0.5f, 0.0f, 0.0f}),
                       Obj("CoinsFrom", Json::array(), Json::array(), Json::array({0, 1.2, 0})),
                       Obj("Counter",
                           Json::array({{{"type", "WorldText"}, {"text", "0/" + std::to_string(s.batch)}}}),
                           Json::array(), Json::array({0, 3, 0})),
                       Obj("SellZone",
                           Json::array({{{"type", "BoxCollider"},
                                         {"size", {3, 2, 2}},
                                         {"center", {0, 1, 0}},
                                         {"isTrigger", true}},
                                        {{"type", "SellPointCollision"},
                                         {"sellIntervalTime", s.interval},
                                         {"sellBrickText", "SellPoint/Counter"}}}),
                           Json::array(), Json::array({0, 0, -2}))}),
          Json::array({0, 0, 5}));
  // Gravity is off because the scene has no floor to stand on. The capacity of 30 leaves room for
  // the largest load the sell tests give, 20 bricks.
  Json player = Obj(
      "Player",
      Json::array({{{"type", "RigidBody"}, {"useGravity", false}},
                   testsupport::scene::CharacterCapsule(),
                   {{"type", "ConvertToEntity"}},
                   {{"type", "EntityBinding"}},
                   {{"type", "PlayerBackpackProvider"}, {"Transform", "Player/Stack"}, {"MaxBricks", 30}}}),
      Json::array({Obj("Stack", Json::array(), Json::array(), Json::array({0, 1, -0.4}))}), Point(kOutside));
  player["tag"] = "Player";
  const Json spine =
      Spine("Game",
            {{"moneyText", "Canvas/Money/Text"}, {"PlayerTansform", "Player"}, {"MainCamera", "MainCamera"}},
            "game");
  return Json{{"objects", Json::array({spine, camera, canvas, sellPoint, player})}}.dump();
}

/// Puts `n` bricks on the character's back, as pickups would have: children of the stack's anchor,
/// half a unit apart, listed bottom first, and counted.
inline void GiveBricks(testsupport::RuleHarness& game, int n) {
  auto& backpack = game.First<Client::PlayerBackpackController>();
  engine::SceneNode& stack = *backpack.Transform.Get();
  for (int i = 0; i < n; ++i) {
    // Read from the list on each turn, so a second call goes on above the first: with 3 bricks
    // carried, the next lies at 3 x 0.5 = 1.5.
    const int k = static_cast<int>(backpack.BricksList.size());
    engine::SceneObject& brick = game.Scene().CreateObject("Brick", &stack);
    brick.Node().SetLocalPosition(engine::Vec3(0.0f, 0.5f * static_cast<float>(k), 0.0f));
    backpack.Push(&brick.Node());
  }
}

}  // namespace economytest
