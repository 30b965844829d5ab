/*
 * Grows brick fields with their upgrades. Init applies saved levels and Run applies purchases;
 * both pair upgrade and field by query index, so the two queries must keep matching orders.
 */
#include "game/upgrades/UpgradeBrickSpawnSystem.h"

#include <vector>

#include "engine/scene/Scene.h"
#include "engine/scene/SceneNode.h"
#include "engine/scene/SceneObject.h"

namespace Client {

void UpgradeBrickSpawnSystem::Init() {
  for (int k : *upgradeFilter) {
    if (k >= filter->size()) break;
    const int level = upgradeFilter->Get<UpgradeComponent>(k).CurrentLevel;
    BrickSpawnComponent& field = filter->Get<BrickSpawnComponent>(k);
    // A field authored as 5 by 4 with level 3 starts as 8 by 7.
    field.BrickInColumn += level;
    field.BricksInRow += level;
  }
}

void UpgradeBrickSpawnSystem::Run() {
  for (int b : *boughtFilter) {
    // The position among purchases is not the field number, so the entity is looked up in the full
    // upgrade list.
    const int k = upgradeFilter->IndexOf(boughtFilter->GetEntity(b));
    if (k < 0 || k >= filter->size()) continue;
    BrickSpawnComponent& field = filter->Get<BrickSpawnComponent>(k);
    field.BrickInColumn += 1;
    field.BricksInRow += 1;
    // The bricks lying on this field go; the other fields keep theirs (and their empty spots).
    if (engine::SceneNode* parent = field.Parent.Get()) {
      // A copy, so destroying bricks cannot disturb the list being walked.
      const std::vector<engine::SceneNode*> bricks = parent->Children();
      for (engine::SceneNode* brick : bricks)
        if (engine::Scene* scene = brick->Object().GetScene()) scene->Destroy(&brick->Object());
    }
    world->Add<RegenerateWallEvent>(filter->GetEntity(k));
  }
}

}  // namespace Client
