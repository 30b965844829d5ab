/*
 * Clones bricks for the courses a wall still lacks, at scene start and again for walls that carry
 * the regenerate event. Both paths share one routine that resumes from the cursor kept in the
 * component, so a repeated call adds only new courses.
 */
#include "game/wall/GenerateWallSystem.h"

#include "engine/scene/Scene.h"
#include "game/frame/Require.h"

namespace Client {

void GenerateWallSystem::Init() {
  for (int k : *filter)
    GenerateWall(filter->Get<WallGenerationComponent>(k));
}

void GenerateWallSystem::Run() {
  // The event is one-frame: the pipeline removes it before the next pass.
  for (int k : *regenerateFilter)
    GenerateWall(regenerateFilter->Get<WallGenerationComponent>(k));
}

void GenerateWallSystem::GenerateWall(WallGenerationComponent& wall) {
  // A wall with no course to add returns before its references are required.
  if (wall.CreateColunm >= wall.ColumnCount) return;
  engine::SceneObject& prefab = Require(wall.BrickPrefab, "WallGenerationComponent.BrickPrefab");
  engine::SceneNode& parent = Require(wall.Parent, "WallGenerationComponent.Parent");
  engine::Scene& scene = Require(parent.Object().GetScene(), "WallGenerationComponent.Parent's scene");
  float x = wall.CurrentOffset.x;
  float y = wall.CurrentOffset.y;
  float z = wall.CurrentOffset.z;
  for (int i = wall.CreateColunm; i < wall.ColumnCount;) {
    for (int j = 0; j < wall.BricksInRow; ++j) {
      engine::SceneObject& brick = scene.Clone(prefab, parent.Position(), parent.Rotation(), &parent);
      wall.CurrentBrick.emplace_back(&brick.Node());
      brick.Node().SetLocalPosition({x, y, z});
      x += 1.0f;
    }
    // The stagger: odd courses start at offsetForColunm, even ones at 0.
    x = i % 2 == 0 ? wall.offsetForColunm : 0.0f;
    wall.CreateColunm = ++i;
    y += 0.3f * wall.offsetVector.y;
    z += 0.3f * wall.offsetVector.z;
  }
  // x already holds the next course's stagger: a wall raised from 4 to 6 courses resumes at course
  // 4 with x = 0.
  wall.CurrentOffset = {x, y, z};
}

}  // namespace Client
