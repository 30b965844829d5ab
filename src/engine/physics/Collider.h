// Base of the collision shapes a scene object can carry. A collider takes its world pose from its
// node (position, rotation, lossy scale) at every physics step; it belongs to the nearest rigid body
// on its object or an ancestor, or is static when there is none.
// The lossy scale is measured on the node's world matrix (the world length of each local axis), so a
// rotated child of a non-uniformly scaled parent gets the scale its axes really have; shear is dropped.
#pragma once

#include <cstdint>

#include "engine/math/Types.h"
#include "engine/physics/PhysicsLayers.h"
#include "engine/physics/WorldShape.h"
#include "engine/scene/Component.h"

namespace engine {

class RigidBody;
class SceneObject;

class Collider : public Component {
  BG_COMPONENT(Collider, Component)

 public:
  Collider();

  /// A trigger never blocks anything; it reports enter / stay / leave with every collider it
  /// overlaps (see PhysicsWorld).
  bool isTrigger = false;
  /// Centre of the shape in the node's local space.
  Vec3 center{0.0f};
  /// The layer it sits on, and the layers whose colliders it never meets (PhysicsLayers.h).
  PhysicsLayer layer;
  LayerMask ignoreLayers;

  /// The shape in world space, from the node's current pose.
  virtual WorldShape ComputeWorldShape() const = 0;
  /// The shape's own sizes (a box's edges; a capsule's radius, height and axis; a sphere's radius),
  /// as ComputeWorldShape reads them: a cached world shape is good while these, the centre and the
  /// node's world pose stay the same.
  virtual Vec4 ShapeSizes() const = 0;
  /// ComputeWorldShape, or the shape last computed while nothing it depends on has changed since;
  /// `recomputed` (if given) tells which.
  const WorldShape& WorldShapeCached(bool* recomputed = nullptr) const;
  /// Whether WorldShapeCached would return the cached shape without computing it again.
  bool WorldShapeHolds() const;

  /// The body that moves this collider: the first RigidBody on its object or an ancestor (a body's
  /// colliders are those of its object and of descendants without a body of their own). Null: static.
  RigidBody* AttachedBody() const;
  /// AttachedBody, or the answer last found while neither the node's place in the hierarchy (its
  /// WorldVersion: a reparenting anywhere above moves it) nor the scene's components revision (a body
  /// added or removed anywhere) has changed since.
  RigidBody* AttachedBodyCached() const;
  /// The object that stands for this collider in trigger contacts: its body's object, else its own.
  SceneObject& OwnerObject() const;

  /// Order of creation among all colliders of the process; trigger pairs are ordered by it.
  uint64_t Sequence() const { return m_sequence; }

 protected:
  /// World length of one unit along each of the node's local axes.
  Vec3 WorldAxisScale() const;
  /// Tells the physics world before the collider is deleted, so open trigger pairs end cleanly.
  void OnRemoved() final;

 private:
  uint64_t m_sequence;
  // The last world shape and what it was computed from (see WorldShapeCached).
  mutable WorldShape m_shape;
  mutable Vec4 m_shapeSizes{0.0f};
  mutable Vec3 m_shapeCenter{0.0f};
  mutable uint32_t m_shapeNodeVersion = 0;
  mutable bool m_shapeKnown = false;
  // The last AttachedBody answer and what it was found for (see AttachedBodyCached).
  mutable RigidBody* m_body = nullptr;
  mutable uint64_t m_bodyRevision = 0;
  mutable uint32_t m_bodyNodeVersion = 0;
  mutable bool m_bodyKnown = false;

  // What the trigger pass of the physics step last saw of this collider: a collider seen the same at
  // two steps in a row has not moved, and its pairs with others that have not moved stand as they were.
  friend class PhysicsWorld;
  struct PairView {
    uint64_t step = 0;  // the step it was seen at; 0: never
    const SceneObject* owner = nullptr;
    uint32_t layer = 0;
    uint32_t ignores = 0;
    bool trigger = false;
    bool body = false;
    WorldShape shape;  // a body's final shape of that step (a static one's is its cached shape)
  };
  PairView m_pairView;
  // Its place in the physics world's list of static triggers at rest (not gathered while they hold).
  static constexpr uint32_t kNotListed = ~0u;
  uint32_t m_restSlot = kNotListed;
};

}  // namespace engine
