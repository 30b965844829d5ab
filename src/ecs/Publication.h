// The world that scene scripts reach between pipeline passes. The scene conversion step publishes
// its world once the scene is converted and withdraws it when the group is destroyed; a world being
// destroyed withdraws itself too, so the publication never names a dead world.
#pragma once

namespace ecs {

class World;

/// Sets (or, with null, clears) the published world.
void PublishWorld(World* world);
/// The published world, or null when none is.
World* PublishedWorld();

}  // namespace ecs
