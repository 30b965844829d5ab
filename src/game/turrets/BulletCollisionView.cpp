/*
 * Ends a bullet's flight on contact with its target. The start copies the flight record out of the
 * bullet's entity, and the trigger works from that copy; contacts are ignored until the copy
 * exists and after the first hit. A hit deals the damage, frees the tracer, then deletes the
 * entity and the object.
 */
#include "game/turrets/BulletCollisionView.h"

#include <algorithm>

#include "ecs/Ecs.h"
#include "engine/physics/Collider.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "game/enemies/EnemyHits.h"
#include "game/turrets/WeaponValuesComponent.h"

namespace Client {

void BulletCollisionView::OnStart() {
  ecs::World* world = ecs::PublishedWorld();
  const EntityBinding* binding = bulletEntity.Get();
  if (world == nullptr || binding == nullptr) return;
  if (const BulletMoveComponent* move = world->TryGet<BulletMoveComponent>(binding->GetEntity())) {
    m_bulletMove = *move;
    m_started = true;
  }
}

void BulletCollisionView::OnTriggerEnter(const engine::TriggerContact& contact) {
  if (!m_started || m_spent || contact.other == nullptr) return;
  if (&contact.other->Node() != m_bulletMove.Target.Get()) return;
  // Set before the hit, so a further contact cannot deal the damage twice.
  m_spent = true;
  ecs::World* world = ecs::PublishedWorld();
  engine::Scene* scene = Object().GetScene();
  const EntityBinding* binding = bulletEntity.Get();
  const ecs::Entity self = binding != nullptr ? binding->GetEntity() : ecs::Entity{};

  if (const EntityBinding* enemy = contact.other->Object().GetComponent<EntityBinding>();
      enemy != nullptr && world != nullptr) {
    // Damage is read from the turret at impact, not at firing; a turret without the component, or
    // a negative value, hits for 0.
    const WeaponValuesComponent* weapon = world->TryGet<WeaponValuesComponent>(m_bulletMove.CreatedWeapons);
    HitEnemy(*world, enemy->GetEntity(), m_bulletMove.CreatedWeapons,
             weapon != nullptr ? std::max(0, weapon->Damage) : 0);
  }
  // A target that is no entity still ends the bullet and its entity: left to the flight step, the
  // entity would keep a bullet that no longer exists, forever.
  if (engine::SceneObject* trail = m_bulletMove.Trail.Get(); trail != nullptr && scene != nullptr) {
    // Detached first, or the trail would be destroyed along with the bullet below.
    trail->Node().SetParent(nullptr);
    scene->Destroy(trail, kTracerSeconds);
  }
  if (world != nullptr && world->IsAlive(self)) world->DelEntity(self);
  if (scene != nullptr) scene->Destroy(&Object());
}

BG_REGISTER(BulletCollisionView, t.Field("bulletEntity", &BulletCollisionView::bulletEntity));

}  // namespace Client
