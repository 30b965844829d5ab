/*
 * Hands the container's enter marker on to the turrets.
 */
#include "game/enemies/EnemyInTheWallSystem.h"

namespace Client {

void EnemyInTheWallSystem::Run() {
  for (int k : *filter) {
    for (int t : *targetFilter)
      world->Add<EnemyEnterEvent>(targetFilter->GetEntity(t));
    // Without this the turrets would be marked again every pass.
    world->Del<EnemyEnterEvent>(filter->GetEntity(k));
  }
}

}  // namespace Client
