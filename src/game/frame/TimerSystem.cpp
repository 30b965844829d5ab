/*
 * Lowers each running cooldown by one shared frame step, while those with IsStop set keep their
 * value.
 */
#include "game/frame/TimerSystem.h"

namespace Client {

void TimerSystem::Run() {
  const float dt = time->deltaTime;
  for (int k : *filter) {
    CooldownComponent& cooldown = filter->Get<CooldownComponent>(k);
    if (!cooldown.IsStop) cooldown.CurrentValue -= dt;
  }
}

}  // namespace Client
