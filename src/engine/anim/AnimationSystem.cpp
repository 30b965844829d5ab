// Walks the scene's registry list of animators (creation order) by index, re-reading the list at each
// step: an event handler may clone objects, which appends to (and may reallocate) that list. Entries
// removed this frame read null until the scene compacts its registries at the end of the frame.
#include "engine/anim/AnimationSystem.h"

#include "engine/anim/Animator.h"
#include "engine/render/Camera.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneNode.h"

namespace engine {

void AnimationSystem::Update(float deltaTime) {
  const std::vector<Component*>& animators = m_scene.ComponentsOfType(Animator::StaticType());
  m_samples.Clear();
  const Camera* camera = Camera::Main(m_scene);
  std::array<FrustumPlane, 6> view{};
  if (camera != nullptr) view = camera->FrustumPlanes();
  const auto inSight = [&](const Animator& a) {
    if (camera == nullptr) return true;
    // Its parent's matrix and its own offset: its own matrix is not needed for this.
    const SceneNode& node = a.Node();
    const Vec3 at =
        node.Parent() != nullptr ? node.Parent()->TransformPoint(node.LocalPosition()) : node.LocalPosition();
    for (const FrustumPlane& plane : view)
      if (plane.SignedDistance(at) < -kOutOfSightMargin) return false;
    return true;
  };
  const size_t count = animators.size();
  for (size_t i = 0; i < count && i < animators.size(); ++i) {
    Component* c = animators[i];
    if (c == nullptr || c->IsDestroyed() || c->Object().IsDestroyed() || !c->IsActiveAndEnabled()) continue;
    auto* animator = static_cast<Animator*>(c);
    Scene::Guard("Animator", [&] { animator->Step(deltaTime, m_samples, inSight(*animator)); });
  }
}

}  // namespace engine
