// The stress state of the main map, shared by the frame benchmark (bench/FramePassBench.cpp) and the
// web page's ?stress address, so both measure the same frame.
//
// The state: a crowd of enemies on all four sides walking in and pressing at the walls, one enemy
// standing far out on each side that its side's turret shoots at every frame, so that a steady
// stream of homing bullets (30 units a frame) is always on its way out, and the map's own brick
// fields and walls. Walls and enemies are made too strong to fall or die, so the state holds for as
// long as it runs. Nothing spawns: the game is not started, the waves wait.
#pragma once

#include "ecs/Ecs.h"
#include "engine/scene/Scene.h"
#include "engine/store/ProgressStore.h"

namespace stress {

/// What the stress frame is made of, counted on the world and the scene.
struct StressCounts {
  int enemies = 0;
  int attacking = 0;  ///< enemies hitting a wall
  int bullets = 0;    ///< bullets in flight
  int inside = 0;     ///< enemies that got behind the walls (the turrets' first targets)
  int bricks = 0;     ///< bricks standing in the fields and the walls
};

/// Enemies placed far out, one per side.
constexpr int kFarEnemies = 4;
/// Frames after ArrangeStress until the crowd stands at the walls and the bullet stream is full.
constexpr int kSettleFrames = 240;

/// Seeds the saved keys the stress state needs (the wall guide done, the fields and walls grown by
/// their upgrades); call before the main scene loads.
void PrepareStore(engine::ProgressStore& store);

/// Turns the running main scene (its world published, so after its first frame) into the stress
/// state with `enemies` enemies in all (kFarEnemies of them far out). Throws std::runtime_error
/// when the scene is not the main map (no four turrets and walls).
void ArrangeStress(engine::Scene& scene, ecs::World& world, int enemies);

StressCounts CountStress(const engine::Scene& scene, ecs::World& world);

}  // namespace stress
