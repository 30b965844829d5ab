// Brick fields: lays every field's grid out at start, lays it out again when an upgrade enlarged it
// (RegenerateWallEvent, seen in the pass that bought the level), and, each time a field's respawn
// period runs out, puts a brick back on every spot picked since: all of them together, at the tick.
//
// The grid is centred on the field's Parent, one brick every offsetX along x (BricksInRow) and z
// (BrickInColumn), at local height -0.75. Spots picked up are recorded, in world space, on the field
// the brick came from (BrickCollision), and come back as children of that field's Parent.
#pragma once

#include "ecs/Ecs.h"
#include "engine/scene/SceneNode.h"
#include "game/bricks/BrickSpawnComponent.h"
#include "game/frame/CooldownComponent.h"

namespace Client {

class BrickSpawnSystem : public ecs::IInitSystem, public ecs::IRunSystem {
 public:
  ECS_FIELDS((ecs::Query<BrickSpawnComponent, CooldownComponent>*)filter, (ecs::World*)world)
  void Init() override;
  void Run() override;

  /// Lays the field's whole grid out under Parent, beside whatever it already holds. Nothing when
  /// BrickInColumn or BricksInRow is below 1.
  static void Respawn(BrickSpawnComponent& field);
  /// Clones BrickPrefab under Parent, at the world origin with Parent's world rotation; the caller
  /// places it. A missing BrickPrefab or Parent raises an error.
  static engine::SceneNode& SpawnBrick(const BrickSpawnComponent& field);
};

}  // namespace Client
