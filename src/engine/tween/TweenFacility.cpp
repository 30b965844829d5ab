#include "engine/tween/TweenFacility.h"

namespace engine {
TweenFacility::~TweenFacility() = default;
void TweenFacility::Update(float /*scaledDeltaTime*/, float /*unscaledDeltaTime*/) {}
}  // namespace engine
