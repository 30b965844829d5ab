/*
 * Registers MaxHealth as the record's one field, with no range check.
 */
#include "game/frame/config/EnemyCharacteristic.h"

namespace Client {

BG_REGISTER_RECORD(EnemyCharacteristic, t.Field("MaxHealth", &EnemyCharacteristic::MaxHealth));

}  // namespace Client
