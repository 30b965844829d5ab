// A small map for the brick rules: the pipeline, a character with a backpack (its stack anchor one
// unit up and half a unit behind it) and whatever fields, rocks or deposits a test adds.
#pragma once

#include <string>

namespace brickstest {

/// The scene's JSON. `capacity` is the backpack's MaxBricks; `objects` are more root objects (JSON,
/// each followed by a comma). The character stands at the origin, far from everything a test adds.
inline std::string BrickScene(int capacity, const std::string& objects = "") {
  return R"({"objects": [)" + objects + R"(
  {"name": "Game", "id": "game", "components": [
     {"type": "EcsStartup", "configuration": "config/StaticData", "sceneData": "game"},
     {"type": "SceneData", "PlayerTansform": "player"}]},
  {"name": "Stick", "components": [{"type": "JoystickMovement"}]},
  {"name": "Player", "id": "player", "tag": "Player", "components": [
     {"type": "RigidBody", "useGravity": false},
     {"type": "CapsuleCollider", "radius": 0.4, "height": 1.8, "center": [0, 0.9, 0], "direction": 1},
     {"type": "Animator", "controller": "anim/Player"},
     {"type": "ConvertToEntity"},
     {"type": "PlayerMoveComponentProvider", "Transform": "player", "Rigidbody": "player",
      "Animator": "player", "JoystickMovement": "Stick", "MoveSpeed": 6, "RotateSpeed": 12,
      "MiningSpeed": 1},
     {"type": "PlayerBackpackProvider", "Transform": "Player/Stack", "MaxBricks": )" +
         std::to_string(capacity) + R"(},
     {"type": "MiningBlowReceiver"}],
   "children": [{"name": "Stack", "position": [0, 1, -0.5]}]}]})";
}

/// A brick field of `row` × `lines` field bricks, `spacing` apart, centred on (x, 0, z), with its
/// respawn period. Its bricks lie under "<name>/Bricks".
inline std::string Field(const std::string& name, float x, float z, int row, int lines, float spacing,
                         float period) {
  return R"({"name": ")" + name + R"(", "position": [)" + std::to_string(x) + ", 0, " + std::to_string(z) +
         R"(], "components": [
     {"type": "ConvertToEntity"},
     {"type": "BrickSpawnComponentProvider", "BrickPrefab": "@FieldBrick", "Parent": ")" +
         name + R"(/Bricks", "BricksInRow": )" + std::to_string(row) + R"(, "BrickInColumn": )" +
         std::to_string(lines) + R"(, "offsetX": )" + std::to_string(spacing) +
         R"(},
     {"type": "CooldownComponentProvider", "CooldownTime": )" +
         std::to_string(period) + R"(, "CurrentValue": )" + std::to_string(period) + R"(}],
   "children": [{"name": "Bricks", "position": [0, 0.75, 0]}]},)";
}

}  // namespace brickstest
