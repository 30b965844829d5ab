#include "engine/anim/AnimationSystem.h"

namespace engine {
AnimationSystem::~AnimationSystem() = default;
void AnimationSystem::Update(float /*deltaTime*/) {}
}  // namespace engine
