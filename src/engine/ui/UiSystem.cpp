#include "engine/ui/UiSystem.h"

namespace engine {
UiSystem::~UiSystem() = default;
void UiSystem::Dispatch(PointerPhase, const PointerEvent&) {}
}  // namespace engine
