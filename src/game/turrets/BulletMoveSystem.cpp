/*
 * Moves each bullet one step per frame and clears up after a lost target. Damage is not dealt
 * here: reaching the target leads to the trigger contact that BulletCollisionView handles.
 */
#include "game/turrets/BulletMoveSystem.h"

#include "engine/core/Log.h"
#include "engine/math/MathUtil.h"
#include "engine/scene/Scene.h"

namespace Client {

namespace {

void Destroy(engine::SceneObject* object, float delaySeconds = 0.0f) {
  if (object == nullptr) return;
  if (engine::Scene* scene = object->GetScene()) scene->Destroy(object, delaySeconds);
}

}  // namespace

void BulletMoveSystem::Run() {
  for (int k : *filter) {
    BulletMoveComponent& bullet = filter->Get<BulletMoveComponent>(k);
    engine::SceneNode* node = bullet.Transform.Get();
    const engine::SceneNode* target = bullet.Target.Get();
    if (target == nullptr) {
      Destroy(node != nullptr ? &node->Object() : nullptr);
      Destroy(bullet.Trail.Get(), kTracerSeconds);
      world->DelEntity(filter->GetEntity(k));
      continue;
    }
    if (node == nullptr) {
      engine::LogInfo("тут может быть ошибка 2222");
      continue;
    }
    const engine::Vec3 from = node->Position();
    const engine::Vec3 to = target->Position();
    const float distance = glm::distance(from, to);
    // With distance 120 and Speed 30 the bullet covers a quarter of the way. Distance 0 takes the
    // first branch, which avoids dividing by zero.
    node->SetPosition(distance <= bullet.Speed ? to : from + (to - from) * (bullet.Speed / distance));
  }
}

}  // namespace Client
