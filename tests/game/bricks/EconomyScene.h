// A small scene for the money and sell point tests: the spine, a camera, the money panel with its
// counter and coin effect, a sell point with its slots, counter label and trigger volume, and a
// character with a backpack (no pickup rules: tests put bricks on the back with GiveBricks).
#pragma once

#include <string>

#include "engine/math/Format.h"
#include "engine/math/Types.h"
#include "engine/scene/Scene.h"
#include "game/bricks/PlayerBackpackController.h"
#include "support/RuleHarness.h"

namespace economytest {

struct SellSetup {
  int batch = 10;
  int slots = 10;
  int pay = 25;
  float interval = 0.5f;
  int currentBrick = 0;
  bool coins = true;  ///< a CoinAnimationView in the scene
};

// The sell zone is the box z 2..4 around x = 0; the character waits at z = -5.
inline const engine::Vec3 kInside{0.0f, 0.0f, 3.0f};
inline const engine::Vec3 kOutside{0.0f, 0.0f, -5.0f};

inline std::string EconomySceneJson(const SellSetup& s = {}) {
  std::string slots;
  std::string pointMove;
  for (int i = 0; i < s.slots; ++i) {
    if (i > 0) {
      slots += ", ";
      pointMove += ", ";
    }
    slots += engine::Format(R"({{"name": "Slot{0}", "position": [{1}, 1, 0]}})", i, -2.0f + 0.5f * i);
    pointMove += engine::Format(R"("SellPoint/Slots/Slot{0}")", i);
  }
  const std::string coins = s.coins ? R"(, {"type": "CoinAnimationView", "coinPrefab": "@Coin",
        "target": "Canvas/Money/Icon", "punchTarget": "Canvas/Money/Text"})"
                                    : "";
  return engine::Format(R"({{"objects": [
  {{"name": "Game", "id": "game", "components": [
     {{"type": "EcsStartup", "configuration": "config/StaticData", "sceneData": "game"}},
     {{"type": "SceneData", "moneyText": "Canvas/Money/Text", "PlayerTansform": "Player",
      "MainCamera": "MainCamera"}}]}},
  {{"name": "MainCamera", "tag": "MainCamera", "position": [0, 14, -10], "euler": [55, 0, 0],
   "components": [{{"type": "Camera", "fieldOfView": 52}}]}},
  {{"name": "Canvas", "components": [{{"type": "Canvas"}}], "children": [
    {{"name": "Money", "components": [
       {{"type": "RectTransform", "anchorMin": [0, 1], "anchorMax": [0, 1], "pivot": [0, 1],
        "anchoredPosition": [36, -48], "sizeDelta": [380, 110]}},
       {{"type": "ConvertToEntity"}},
       {{"type": "MoneyCounterComponentProvider", "CurrentMoneyText": "Canvas/Money/Text"}}{0}],
     "children": [
       {{"name": "Icon", "components": [{{"type": "RectTransform", "anchorMin": [0, 0.5], "anchorMax": [0, 0.5],
         "pivot": [0, 0.5], "anchoredPosition": [18, 0], "sizeDelta": [84, 84]}}]}},
       {{"name": "Text", "components": [{{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1],
         "pivot": [0, 0.5], "anchoredPosition": [120, 0], "sizeDelta": [-130, 0]}}, {{"type": "Text", "text": "?"}}]}}]}}]}},
  {{"name": "SellPoint", "position": [0, 0, 5], "components": [
     {{"type": "ConvertToEntity"}}, {{"type": "EntityBinding"}},
     {{"type": "SellPointComponentProvider", "sellPointPosition": "SellPoint/CoinsFrom", "CurrentBrick": {1},
      "MaxBricksForSale": {2}, "MoneyForSale": {3}, "SellCubes": [], "PointMove": [{4}]}}],
   "children": [
     {{"name": "Slots", "children": [{5}]}},
     {{"name": "CoinsFrom", "position": [0, 1.2, 0]}},
     {{"name": "Counter", "position": [0, 3, 0], "components": [{{"type": "WorldText", "text": "0/{2}"}}]}},
     {{"name": "SellZone", "position": [0, 0, -2], "components": [
        {{"type": "BoxCollider", "size": [3, 2, 2], "center": [0, 1, 0], "isTrigger": true}},
        {{"type": "SellPointCollision", "sellIntervalTime": {6}, "sellBrickText": "SellPoint/Counter"}}]}}]}},
  {{"name": "Player", "tag": "Player", "position": [0, 0, -5], "components": [
     {{"type": "RigidBody", "useGravity": false}},
     {{"type": "CapsuleCollider", "radius": 0.4, "height": 1.8, "center": [0, 0.9, 0], "direction": 1}},
     {{"type": "ConvertToEntity"}}, {{"type": "EntityBinding"}},
     {{"type": "PlayerBackpackProvider", "Transform": "Player/Stack", "MaxBricks": 30}}],
   "children": [{{"name": "Stack", "position": [0, 1, -0.4]}}]}}]}})",
                        coins, s.currentBrick, s.batch, s.pay, pointMove, slots, s.interval);
}

/// Puts `n` bricks on the character's back, as pickups would have: children of the stack's anchor,
/// half a unit apart, listed bottom first, and counted.
inline void GiveBricks(testsupport::RuleHarness& game, int n) {
  auto& backpack = game.First<Client::PlayerBackpackController>();
  engine::SceneNode& stack = *backpack.Transform.Get();
  for (int i = 0; i < n; ++i) {
    const int k = static_cast<int>(backpack.BricksList.size());
    engine::SceneObject& brick = game.Scene().CreateObject("Brick", &stack);
    brick.Node().SetLocalPosition(engine::Vec3(0.0f, 0.5f * static_cast<float>(k), 0.0f));
    backpack.Push(&brick.Node());
  }
}

}  // namespace economytest
