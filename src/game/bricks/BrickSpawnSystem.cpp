#include "game/bricks/BrickSpawnSystem.h"

#include <stdexcept>

#include "engine/scene/Scene.h"
#include "game/frame/Events.h"
#include "game/frame/Require.h"

namespace Client {

namespace {
constexpr float kBrickHeight = -0.75f;  // local height of a laid brick under the field's Parent
}

void BrickSpawnSystem::Init() {
  for (int k : *filter)
    Respawn(filter->Get<BrickSpawnComponent>(k));
}

void BrickSpawnSystem::Run() {
  for (int k : *filter) {
    BrickSpawnComponent& field = filter->Get<BrickSpawnComponent>(k);
    CooldownComponent& cooldown = filter->Get<CooldownComponent>(k);
    // An enlarged field: the upgrade already cleared the old bricks, so spots recorded before it
    // would only double up with the new grid.
    if (world->Has<RegenerateWallEvent>(filter->GetEntity(k))) {
      field.BrickPositions.clear();
      Respawn(field);
      cooldown.CurrentValue = cooldown.CooldownTime;
    }
    if (cooldown.CurrentValue <= 0.0f) {
      cooldown.CurrentValue = cooldown.CooldownTime;  // the overshoot is dropped, not carried over
      // Newest first; each spot is struck off as soon as its brick stands, so a failure half-way
      // leaves only the spots still empty.
      while (!field.BrickPositions.empty()) {
        SpawnBrick(field).SetPosition(field.BrickPositions.back());
        field.BrickPositions.pop_back();
      }
    }
  }
}

void BrickSpawnSystem::Respawn(BrickSpawnComponent& field) {
  if (field.BrickInColumn < 1 || field.BricksInRow < 1) return;
  const float step = field.offsetX;
  const float startX =
      field.BricksInRow >= 2 ? -0.5f * step * static_cast<float>(field.BricksInRow - 1) : 0.0f;
  const float startZ =
      field.BrickInColumn >= 2 ? -0.5f * step * static_cast<float>(field.BrickInColumn - 1) : 0.0f;
  for (int i = 0; i < field.BrickInColumn; ++i) {
    for (int j = 0; j < field.BricksInRow; ++j) {
      SpawnBrick(field).SetLocalPosition(
          {startX + step * static_cast<float>(j), kBrickHeight, startZ + step * static_cast<float>(i)});
    }
  }
}

engine::SceneNode& BrickSpawnSystem::SpawnBrick(const BrickSpawnComponent& field) {
  engine::SceneNode& parent = Require(field.Parent, "BrickSpawnComponent.Parent");
  const engine::SceneObject& prefab = Require(field.BrickPrefab, "BrickSpawnComponent.BrickPrefab");
  engine::Scene* scene = parent.Object().GetScene();
  if (scene == nullptr) throw std::runtime_error("BrickSpawnComponent.Parent is not in a running scene");
  return scene->Clone(prefab, engine::Vec3(0.0f), parent.Rotation(), &parent).Node();
}

}  // namespace Client
