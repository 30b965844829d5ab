#include "engine/timer/TimerFacility.h"

namespace engine {
TimerFacility::~TimerFacility() = default;
void TimerFacility::Update(float /*scaledDeltaTime*/, float /*unscaledDeltaTime*/) {}
}  // namespace engine
