/*
 * Makes the brick field's record and its provider known to the type registry, exposing its six
 * data members by name; the grid and respawn logic that works on them sits in BrickSpawnSystem.
 */
#include "game/bricks/BrickSpawnComponent.h"

namespace Client {

BG_REGISTER_RECORD(BrickSpawnComponent, t.Field("BrickPrefab", &BrickSpawnComponent::BrickPrefab)
                                            .Field("Parent", &BrickSpawnComponent::Parent)
                                            .Field("BrickInColumn", &BrickSpawnComponent::BrickInColumn)
                                            .Field("BricksInRow", &BrickSpawnComponent::BricksInRow)
                                            .Field("offsetX", &BrickSpawnComponent::offsetX)
                                            .Field("BrickPositions", &BrickSpawnComponent::BrickPositions));
BG_REGISTER_PROVIDER(BrickSpawnComponentProvider);

}  // namespace Client
