// Scene node transforms. Local pose is the truth; the world matrix and rotation are cached and
// rebuilt on demand after a change marks the node and its subtree dirty.
#include "engine/scene/SceneNode.h"

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/math/MathUtil.h"
#include "engine/scene/SceneObject.h"

namespace engine {

void SceneNode::MarkDirty() {
  if (m_dirty) return;  // a dirty node's subtree is dirty already (reading a node cleans its ancestors)
  m_dirty = true;
  ++m_worldVersion;
  for (SceneNode* c : m_children)
    c->MarkDirty();
}

// Setting a pose the node already has marks nothing: labels turned to the camera and figures standing
// still are set every frame, and a dirty mark costs their subtrees' world matrices and their
// colliders' cached shapes.
void SceneNode::SetLocalPosition(Vec3 p) {
  if (p == m_localPosition) return;
  m_localPosition = p;
  MarkDirty();
}

void SceneNode::SetLocalRotation(Quat q) {
  const Quat n = glm::normalize(q);
  if (n == m_localRotation) return;
  m_localRotation = n;
  MarkDirty();
}

Vec3 SceneNode::LocalEuler() const { return QuatToEuler(m_localRotation); }
void SceneNode::SetLocalEuler(Vec3 degrees) { SetLocalRotation(EulerToQuat(degrees)); }

void SceneNode::SetLocalScale(Vec3 s) {
  if (s == m_localScale) return;
  m_localScale = s;
  MarkDirty();
}

const Mat4& SceneNode::LocalToWorld() const {
  if (m_dirty) {
    // Scale applies first, then rotation, then translation: at position (5, 0, 0) with scale 2 and
    // no rotation, local point (1, 0, 0) lands at (7, 0, 0).
    Mat4 local = glm::translate(Mat4(1.0f), m_localPosition) * glm::mat4_cast(m_localRotation) *
                 glm::scale(Mat4(1.0f), m_localScale);
    if (m_parent != nullptr) {
      // Refreshes the parent first, so the recursion climbs until it meets a clean ancestor or the
      // root.
      m_world = m_parent->LocalToWorld() * local;
      m_worldRotation = glm::normalize(m_parent->Rotation() * m_localRotation);
    } else {
      m_world = local;
      m_worldRotation = m_localRotation;
    }
    m_dirty = false;
  }
  return m_world;
}

Mat4 SceneNode::WorldToLocal() const { return glm::inverse(LocalToWorld()); }

Vec3 SceneNode::Position() const { return Vec3(LocalToWorld()[3]); }

void SceneNode::SetPosition(Vec3 world) {
  SetLocalPosition(m_parent != nullptr ? m_parent->InverseTransformPoint(world) : world);
}

Quat SceneNode::Rotation() const {
  // Called only to bring m_worldRotation up to date; the returned matrix is not needed.
  LocalToWorld();
  return m_worldRotation;
}

void SceneNode::SetRotation(Quat world) {
  // World rotation is parent times local, so the parent's inverse goes on the left; quaternion
  // products do not commute.
  SetLocalRotation(m_parent != nullptr ? glm::inverse(m_parent->Rotation()) * world : world);
}

Vec3 SceneNode::Euler() const { return QuatToEuler(Rotation()); }
void SceneNode::SetEuler(Vec3 degrees) { SetRotation(EulerToQuat(degrees)); }

Vec3 SceneNode::LossyScale() const {
  if (m_parent == nullptr) return m_localScale;
  // The lengths of the world axes: right for a child turned inside a non-uniformly scaled parent,
  // where multiplying the scales axis by axis is not. The sign of the node's own scale is kept.
  const Mat4& m = LocalToWorld();
  const Vec3 s{glm::length(Vec3(m[0])), glm::length(Vec3(m[1])), glm::length(Vec3(m[2]))};
  return {m_localScale.x < 0 ? -s.x : s.x, m_localScale.y < 0 ? -s.y : s.y, m_localScale.z < 0 ? -s.z : s.z};
}

void SceneNode::SetPositionAndRotation(Vec3 position, Quat rotation) {
  SetPosition(position);
  SetRotation(rotation);
}

Vec3 SceneNode::TransformPoint(Vec3 local) const { return Vec3(LocalToWorld() * Vec4(local, 1.0f)); }
Vec3 SceneNode::InverseTransformPoint(Vec3 world) const { return Vec3(WorldToLocal() * Vec4(world, 1.0f)); }
Vec3 SceneNode::TransformDirection(Vec3 local) const { return Rotation() * local; }
Vec3 SceneNode::InverseTransformDirection(Vec3 world) const { return glm::inverse(Rotation()) * world; }

Vec3 SceneNode::Forward() const { return Rotation() * kVecForward; }
Vec3 SceneNode::Right() const { return Rotation() * kVecRight; }
Vec3 SceneNode::Up() const { return Rotation() * kVecUp; }

void SceneNode::LookAt(Vec3 target, Vec3 up) {
  const Vec3 dir = target - Position();
  // A target closer than about 1e-6 units gives no usable direction, and normalizing it would
  // divide by almost zero, so the rotation stays as it is.
  if (glm::dot(dir, dir) < 1e-12f) return;
  SetRotation(LookRotation(glm::normalize(dir), up));
}

// The walk starts at the node itself, so a node counts as its own child. SetParent relies on this
// to refuse parenting a node to itself as well as to a descendant.
bool SceneNode::IsChildOf(const SceneNode& ancestor) const {
  for (const SceneNode* p = this; p != nullptr; p = p->m_parent)
    if (p == &ancestor) return true;
  return false;
}

SceneNode* SceneNode::Root() {
  SceneNode* n = this;
  while (n->m_parent != nullptr)
    n = n->m_parent;
  return n;
}

// Only unlinks the node; the cached world pose is left stale, so SetParent marks the subtree dirty
// afterwards.
void SceneNode::DetachFromParent() {
  if (m_parent == nullptr) return;
  auto& siblings = m_parent->m_children;
  siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
  m_parent = nullptr;
}

bool SceneNode::SetParent(SceneNode* parent, bool keepWorldPose) {
  if (parent == m_parent) return true;
  if (parent != nullptr && parent->IsChildOf(*this)) return false;
  // The world pose and active state must be read while the old parent is still linked, since all
  // of them depend on it.
  const Vec3 worldPos = Position();
  const Quat worldRot = Rotation();
  const Vec3 worldScale = LossyScale();
  const bool wasActive = m_object->ActiveInHierarchy();
  DetachFromParent();
  m_parent = parent;
  if (parent != nullptr) parent->m_children.push_back(this);
  m_dirty = false;  // force the subtree to be marked below
  MarkDirty();
  if (keepWorldPose) {
    if (parent != nullptr) {
      // The local fields are written directly because the node is already dirty, and the calls on
      // the new parent refresh only that parent and its ancestors.
      m_localPosition = parent->InverseTransformPoint(worldPos);
      m_localRotation = glm::normalize(glm::inverse(parent->Rotation()) * worldRot);
      const Vec3 ps = parent->LossyScale();
      // World scale 6 under a parent scale of 2 gives local scale 3. A parent axis of zero cannot
      // be undone, so that axis becomes 0 instead of infinity.
      m_localScale = Vec3(ps.x != 0 ? worldScale.x / ps.x : 0, ps.y != 0 ? worldScale.y / ps.y : 0,
                          ps.z != 0 ? worldScale.z / ps.z : 0);
    } else {
      m_localPosition = worldPos;
      m_localRotation = worldRot;
      m_localScale = worldScale;
    }
  }
  // Callbacks run last, when links and pose are final, and only if the move changed whether the
  // object is effectively active.
  if (wasActive != m_object->ActiveInHierarchy()) m_object->UpdateActiveState();
  return true;
}

int SceneNode::SiblingIndex() const {
  if (m_parent == nullptr) return 0;
  const auto& s = m_parent->m_children;
  return static_cast<int>(std::find(s.begin(), s.end(), this) - s.begin());
}

void SceneNode::SetSiblingIndex(int index) {
  if (m_parent == nullptr) return;
  auto& s = m_parent->m_children;
  s.erase(std::remove(s.begin(), s.end(), this), s.end());
  // The node is already out of the list, so the size counts only its siblings. With children a, b,
  // c, index 5 for a clamps to 2 and the order becomes b, c, a.
  index = std::clamp(index, 0, static_cast<int>(s.size()));
  s.insert(s.begin() + index, this);
}

// Takes one name per pass: "Arm/Hand" looks for Arm among the children, then for Hand under it.
// The first child with a matching name is taken with no backtracking, a missing name ends the loop
// with null, and an empty path gives the node itself.
SceneNode* SceneNode::Find(std::string_view path) const {
  const SceneNode* node = this;
  while (!path.empty() && node != nullptr) {
    const size_t slash = path.find('/');
    const std::string_view name = path.substr(0, slash);
    const SceneNode* next = nullptr;
    for (SceneNode* c : node->m_children)
      if (c->Object().Name() == name) {
        next = c;
        break;
      }
    node = next;
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
  }
  return const_cast<SceneNode*>(node);
}

}  // namespace engine
