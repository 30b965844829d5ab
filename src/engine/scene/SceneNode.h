// The transform of a scene object: local pose relative to its parent, world pose on demand.
// World values are cached and recomputed lazily; a change marks the node and its subtree dirty.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/math/Types.h"

namespace engine {

class SceneObject;

class SceneNode : public Handled {
 public:
  explicit SceneNode(SceneObject& owner) : m_object(&owner) {}

  SceneObject& Object() const { return *m_object; }

  // Local pose (relative to the parent).
  Vec3 LocalPosition() const { return m_localPosition; }
  void SetLocalPosition(Vec3 p);
  Quat LocalRotation() const { return m_localRotation; }
  void SetLocalRotation(Quat q);
  /// Local Euler angles in degrees (q = qY * qX * qZ), each in [0, 360).
  Vec3 LocalEuler() const;
  void SetLocalEuler(Vec3 degrees);
  Vec3 LocalScale() const { return m_localScale; }
  void SetLocalScale(Vec3 s);

  // World pose.
  Vec3 Position() const;
  void SetPosition(Vec3 world);
  Quat Rotation() const;
  void SetRotation(Quat world);
  Vec3 Euler() const;
  void SetEuler(Vec3 degrees);
  /// World scale, ignoring any shear from rotated non-uniform parents.
  Vec3 LossyScale() const;
  void SetPositionAndRotation(Vec3 position, Quat rotation);

  const Mat4& LocalToWorld() const;
  Mat4 WorldToLocal() const;
  Vec3 TransformPoint(Vec3 local) const;
  Vec3 InverseTransformPoint(Vec3 world) const;
  Vec3 TransformDirection(Vec3 local) const;  ///< rotation only
  Vec3 InverseTransformDirection(Vec3 world) const;

  Vec3 Forward() const;  ///< world +z of the node
  Vec3 Right() const;
  Vec3 Up() const;
  /// Turns the node so its forward points at `target` with its up as close to `up` as possible.
  void LookAt(Vec3 target, Vec3 up = kVecUp);

  // Hierarchy.
  SceneNode* Parent() const { return m_parent; }
  /// Re-parents; `keepWorldPose` keeps the world position, rotation and scale. A null parent moves
  /// the node to the scene root. Refuses (returns false) to make a node its own ancestor.
  bool SetParent(SceneNode* parent, bool keepWorldPose = true);
  const std::vector<SceneNode*>& Children() const { return m_children; }
  size_t ChildCount() const { return m_children.size(); }
  SceneNode* Child(size_t i) const { return i < m_children.size() ? m_children[i] : nullptr; }
  int SiblingIndex() const;
  void SetSiblingIndex(int index);
  /// Finds a descendant by a '/'-separated path of names ("Arm/Hand").
  SceneNode* Find(std::string_view path) const;
  bool IsChildOf(const SceneNode& ancestor) const;
  SceneNode* Root();

  /// Moves whenever the world pose may have changed (the node's or an ancestor's pose, or its
  /// parent): a cache of something computed from the world pose holds while this stays the same.
  /// Read it after the world pose (reading clears the dirty mark whose setting moves it).
  uint32_t WorldVersion() const { return m_worldVersion; }

 private:
  friend class SceneObject;
  friend class Scene;
  void MarkDirty();
  void DetachFromParent();

  SceneObject* m_object;
  SceneNode* m_parent = nullptr;
  std::vector<SceneNode*> m_children;
  Vec3 m_localPosition{0.0f};
  Quat m_localRotation = IdentityQuat();
  Vec3 m_localScale{1.0f};
  mutable Mat4 m_world{1.0f};
  mutable Quat m_worldRotation = IdentityQuat();
  mutable bool m_dirty = true;
  uint32_t m_worldVersion = 0;  // moves when a clean node is marked dirty
};

}  // namespace engine
