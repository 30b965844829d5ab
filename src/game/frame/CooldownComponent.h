// A count-down timer. TimerSystem subtracts the scaled frame time while IsStop is false;
// the rule that owns the timer treats CurrentValue <= 0 as expired and restarts it by
// assigning the next period.
#pragma once

#include "engine/assets/FieldTraits.h"
#include "engine/assets/TypeRegistry.h"
#include "game/frame/ComponentProvider.h"

namespace Client {

struct CooldownComponent {
  BG_RECORD(CooldownComponent)
  /// Period in seconds; the value owners usually restart from.
  float CooldownTime = 0.0f;
  /// Seconds left; may go below 0.
  float CurrentValue = 0.0f;
  /// Pauses the count-down.
  bool IsStop = false;
};

class CooldownComponentProvider : public Provider<CooldownComponent> {
  BG_COMPONENT(CooldownComponentProvider, Provider<CooldownComponent>)
};

}  // namespace Client
