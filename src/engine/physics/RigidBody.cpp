/*
 * Binds the body's authored settings and starting velocity to field names for loading, with a
 * check that rejects an unusable mass.
 */
#include "engine/physics/RigidBody.h"

namespace engine {

namespace {
void CheckBody(const RigidBody& body, LoadContext& ctx) {
  // The negated comparison also rejects NaN, which `mass <= 0` would let through; zero fails too.
  if (!(body.mass > 0.0f)) ctx.Fail("a mass above 0");
}
}  // namespace

// The solver's step number and index stay unregistered, being bookkeeping of a running step.
BG_REGISTER(RigidBody, t.Field("velocity", &RigidBody::m_velocity)
                           .Field("useGravity", &RigidBody::useGravity)
                           .Field("isKinematic", &RigidBody::isKinematic)
                           .Field("mass", &RigidBody::mass)
                           .Field("freezePositionX", &RigidBody::freezePositionX)
                           .Field("freezePositionY", &RigidBody::freezePositionY)
                           .Field("freezePositionZ", &RigidBody::freezePositionZ)
                           .Field("freezeRotationX", &RigidBody::freezeRotationX)
                           .Field("freezeRotationY", &RigidBody::freezeRotationY)
                           .Field("freezeRotationZ", &RigidBody::freezeRotationZ)
                           .Validate(&CheckBody));

}  // namespace engine
