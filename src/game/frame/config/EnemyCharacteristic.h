// An authoring asset for enemy tuning; no rule reads it.
#pragma once

#include "engine/assets/TypeRegistry.h"

namespace Client {

struct EnemyCharacteristic {
  BG_RECORD(EnemyCharacteristic)
  int MaxHealth = 0;
};

}  // namespace Client
