/*
 * Holds what the shapes share: the lookup of the owning body, and two lazy caches, one for that
 * body and one for the world shape. Each cache stores its answer with the inputs it was found for
 * and compares them on the next call, so nothing has to invalidate it. The shape itself comes from
 * the derived class through ComputeWorldShape and ShapeSizes.
 */
#include "engine/physics/Collider.h"

#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneNode.h"
#include "engine/scene/SceneObject.h"

namespace engine {
namespace {
uint64_t g_nextColliderSequence = 1;
}

BG_REGISTER(Collider, t.Field("isTrigger", &Collider::isTrigger)
                          .Field("center", &Collider::center)
                          .Field("layer", &Collider::layer)
                          .Field("ignoreLayers", &Collider::ignoreLayers));

Collider::Collider() : m_sequence(g_nextColliderSequence++) {}

RigidBody* Collider::AttachedBody() const { return Object().GetComponentInParent<RigidBody>(); }

RigidBody* Collider::AttachedBodyCached() const {
  const Scene* scene = GetScene();
  // Without a scene there is no revision to compare, so the hierarchy is walked each time.
  if (scene == nullptr) return AttachedBody();
  const SceneNode& node = Node();
  // A clean node's ancestors are clean, so any reparenting above it from now on moves its version.
  node.LocalToWorld();
  const uint64_t revision = scene->ComponentsRevision();
  // Null is a valid cached answer (static), hence the separate known flag.
  if (m_bodyKnown && m_bodyNodeVersion == node.WorldVersion() && m_bodyRevision == revision) return m_body;
  m_body = AttachedBody();
  m_bodyNodeVersion = node.WorldVersion();
  m_bodyRevision = revision;
  m_bodyKnown = true;
  return m_body;
}

SceneObject& Collider::OwnerObject() const {
  RigidBody* body = AttachedBody();
  return body != nullptr ? body->Object() : Object();
}

bool Collider::WorldShapeHolds() const {
  return m_shapeKnown && m_shapeNodeVersion == Node().WorldVersion() && m_shapeCenter == center &&
         m_shapeSizes == ShapeSizes();
}

const WorldShape& Collider::WorldShapeCached(bool* recomputed) const {
  const SceneNode& node = Node();
  const Vec4 sizes = ShapeSizes();
  const bool same = m_shapeKnown && m_shapeNodeVersion == node.WorldVersion() && m_shapeCenter == center &&
                    m_shapeSizes == sizes;
  if (recomputed != nullptr) *recomputed = !same;
  // The reference is to the member: a later call that recomputes overwrites it, so copy the shape
  // to keep it.
  if (same) return m_shape;
  m_shape = ComputeWorldShape();
  m_shapeSizes = sizes;
  m_shapeCenter = center;
  m_shapeNodeVersion = node.WorldVersion();  // after the pose was read: only a later change moves it
  m_shapeKnown = true;
  return m_shape;
}

Vec3 Collider::WorldAxisScale() const {
  const Mat4& m = Node().LocalToWorld();
  // Each column is the image of a local unit axis. Lengths carry no sign, so a scale of -2 reads
  // as 2.
  return {glm::length(Vec3(m[0])), glm::length(Vec3(m[1])), glm::length(Vec3(m[2]))};
}

void Collider::OnRemoved() {
  if (Scene* scene = GetScene()) scene->Physics().OnColliderRemoved(*this);
}

}  // namespace engine
