#include "game/frame/TimerSystem.h"

#include "engine/core/Time.h"

namespace Client {

void TimerSystem::Run() {
  const float dt = engine::GetTime().deltaTime;
  for (int k : *filter) {
    CooldownComponent& cooldown = filter->Get<CooldownComponent>(k);
    if (!cooldown.IsStop) cooldown.CurrentValue -= dt;
  }
}

}  // namespace Client
