#include "engine/physics/PhysicsWorld.h"

namespace engine {
PhysicsWorld::~PhysicsWorld() = default;
void PhysicsWorld::Step(float /*fixedDeltaTime*/) {}
}  // namespace engine
