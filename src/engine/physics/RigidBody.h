// A rigid body: makes its object move under velocity (and gravity) at every physics step and be
// pushed out of solid colliders. Its colliders are those on its object and on descendants that have
// no body of their own. The solver only translates: bodies never turn by physics.
#pragma once

#include <cstdint>

#include "engine/math/Types.h"
#include "engine/scene/Component.h"

namespace engine {

class RigidBody : public Component {
  BG_COMPONENT(RigidBody, Component)

 public:
  /// World velocity in units per second. Writing replaces the previous velocity entirely; the
  /// physics step adds gravity to it and removes the part that pushes into whatever stops the body.
  Vec3 Velocity() const { return m_velocity; }
  void SetVelocity(Vec3 velocity) { m_velocity = velocity; }

  /// Gravity is added to the velocity at every step, and the ground plane (y = 0) holds the body.
  bool useGravity = true;
  /// Moved only by its node (scripts, tweens); pushes other bodies fully and is never pushed.
  bool isKinematic = false;
  /// Shares the push when two bodies overlap: each moves by the other's share of the total mass.
  float mass = 1.0f;
  /// A frozen axis is neither moved by velocity nor by pushes.
  bool freezePositionX = false;
  bool freezePositionY = false;
  bool freezePositionZ = false;
  /// The solver never turns a body, so these only record the authored intent.
  bool freezeRotationX = false;
  bool freezeRotationY = false;
  bool freezeRotationZ = false;

  /// Whether the body moves by itself this step: active, enabled and not kinematic.
  bool IsSimulated() const { return !isKinematic && IsActiveAndEnabled(); }
  /// 1 for a free axis, 0 for a frozen one.
  Vec3 FreeAxes() const {
    return {freezePositionX ? 0.0f : 1.0f, freezePositionY ? 0.0f : 1.0f, freezePositionZ ? 0.0f : 1.0f};
  }

 private:
  friend class PhysicsWorld;
  Vec3 m_velocity{0.0f};
  // Where the physics world keeps this body during the step numbered m_solverStep.
  uint64_t m_solverStep = 0;
  int32_t m_solverIndex = -1;
};

}  // namespace engine
