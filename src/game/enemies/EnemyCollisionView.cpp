#include "game/enemies/EnemyCollisionView.h"

#include <algorithm>

#include "ecs/Ecs.h"
#include "engine/physics/Collider.h"
#include "engine/scene/SceneObject.h"
#include "game/enemies/EnemyComponent.h"
#include "game/enemies/EnemyContainerComponent.h"
#include "game/enemies/EnemyMoveComponent.h"
#include "game/frame/EntityBinding.h"
#include "game/frame/Events.h"
#include "game/frame/SceneTags.h"
#include "game/wall/WallHealthComponent.h"

namespace Client {

namespace {

struct Enemy {
  ecs::World* world = nullptr;
  EnemyComponent* enemy = nullptr;
  EnemyMoveComponent* move = nullptr;
};

// The enemy's components, when its binding holds a living entity (not before its first pass, not
// after its death).
Enemy Find(const engine::SceneObject& object) {
  ecs::World* world = ecs::PublishedWorld();
  const EntityBinding* binding = object.GetComponent<EntityBinding>();
  if (world == nullptr || binding == nullptr) return {};
  const ecs::Entity e = binding->GetEntity();
  Enemy found{world, world->TryGet<EnemyComponent>(e), world->TryGet<EnemyMoveComponent>(e)};
  return found.enemy != nullptr && found.move != nullptr ? found : Enemy{};
}

void Stop(EnemyMoveComponent& move) {
  if (engine::RigidBody* body = move.Rigidbody.Get()) body->SetVelocity(engine::Vec3(0.0f));
}

void SetWalk(EnemyComponent& enemy, bool walk) {
  if (engine::Animator* animator = enemy.Animator.Get()) animator->SetBool("IsWalk", walk);
}

}  // namespace

void EnemyCollisionView::OnTriggerEnter(const engine::TriggerContact& contact) {
  Enemy e = Find(Object());
  if (e.enemy == nullptr) return;
  if (contact.otherTag == kWallTag) {
    if (e.enemy->CurrentState != State::Run) return;  // a chasing enemy brushing the wall keeps chasing
    // Only a wall with health is something to hit; anything else tagged so just stands in the way.
    const engine::SceneObject* wallObject =
        contact.other != nullptr ? &contact.other->Object() : contact.otherObject;
    // The wall's solid collider may sit on a child of the wall's object: the nearest binding upwards.
    const EntityBinding* binding = nullptr;
    for (const engine::SceneNode* n = wallObject != nullptr ? &wallObject->Node() : nullptr;
         n != nullptr && binding == nullptr; n = n->Parent())
      binding = n->Object().GetComponent<EntityBinding>();
    if (binding == nullptr || !e.world->Has<WallHealthComponent>(binding->GetEntity())) return;
    e.enemy->TargetWall = binding->GetEntity();
    e.enemy->CurrentState = State::Attack;
    SetWalk(*e.enemy, false);
    Stop(*e.move);
  } else if (contact.otherTag == kPlayerTag) {
    Stop(*e.move);
    e.enemy->CurrentState = State::AttackPlayer;
    e.enemy->IsNearPlayer = true;
    SetWalk(*e.enemy, false);  // stands to punch instead of running on the spot
  } else if (contact.otherTag == kAgroTag) {
    // An enemy already at the character keeps hitting it: chasing would walk it into the character
    // without a new contact to start hitting again.
    if (!e.enemy->IsNearPlayer) e.enemy->CurrentState = State::WalkPlayer;
    auto& containers = e.world->GetQuery<EnemyContainerComponent>();
    if (containers.empty()) return;
    e.world->Add<EnemyEnterEvent>(containers.GetEntity(0));
    auto& inside = containers.Get<EnemyContainerComponent>(0).EnemiesInTheWalls;
    engine::SceneNode* node = e.move->Transform.Get();
    if (node != nullptr &&
        std::none_of(inside.begin(), inside.end(),
                     [node](const engine::Ref<engine::SceneNode>& r) { return r.Get() == node; }))
      inside.emplace_back(node);
  }
}

void EnemyCollisionView::OnTriggerLeave(const engine::TriggerContact& contact) {
  if (contact.otherTag != kPlayerTag) return;
  Enemy e = Find(Object());
  if (e.enemy == nullptr) return;
  e.enemy->CurrentState = State::WalkPlayer;
  e.enemy->IsNearPlayer = false;
  SetWalk(*e.enemy, true);
}

BG_REGISTER(EnemyCollisionView, (void)0);

}  // namespace Client
