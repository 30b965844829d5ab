/*
 * Registers the list of enemies behind the wall as a record, with its provider.
 */
#include "game/enemies/EnemyContainerComponent.h"

namespace Client {

BG_REGISTER_RECORD(EnemyContainerComponent,
                   t.Field("EnemiesInTheWalls", &EnemyContainerComponent::EnemiesInTheWalls));
BG_REGISTER_PROVIDER(EnemyContainerComponentProvider);

}  // namespace Client
