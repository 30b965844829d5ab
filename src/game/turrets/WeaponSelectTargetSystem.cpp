#include "game/turrets/WeaponSelectTargetSystem.h"

#include "engine/math/MathUtil.h"
#include "engine/scene/SceneObject.h"
#include "game/frame/EntityBinding.h"
#include "game/frame/Require.h"

namespace Client {

namespace {

bool IsDead(const engine::SceneNode* node) {
  return node == nullptr || node->Object().Tag() == WeaponSelectTargetSystem::kDeadTag;
}

}  // namespace

WeaponSelectTargetSystem::Search WeaponSelectTargetSystem::Nearest(
    std::vector<engine::Ref<engine::SceneNode>>& list, const engine::SceneNode& from, float range,
    engine::Ref<engine::SceneNode>& target) {
  const engine::Vec3 origin = from.Position();
  // A found flag, not a zero distance, says there is a candidate: an enemy standing on the reference
  // point is the nearest one there can be and must not lose to the next one in the list.
  bool found = false;
  float best = 0.0f;
  for (size_t k = 0; k < list.size(); ++k) {
    const engine::SceneNode* node = list[k].Get();
    if (node == nullptr) {
      list.erase(list.begin() + static_cast<std::ptrdiff_t>(k));
      return Search::EndPass;
    }
    const float d = glm::distance(node->Position(), origin);
    if (d < range && (!found || d < best)) {
      target = list[k];
      best = d;
      found = true;
    }
  }
  return Search::Done;
}

void WeaponSelectTargetSystem::Run() {
  if (filter->empty()) return;
  EnemyContainerComponent& container =
      Require(containerFilter->empty() ? nullptr : &containerFilter->Get<EnemyContainerComponent>(0),
              "the enemy container (EnemyContainerComponent)");
  auto& inside = container.EnemiesInTheWalls;
  for (int k : *filter) {
    WeaponRotationComponent& turret = filter->Get<WeaponRotationComponent>(k);
    const ecs::Entity entity = filter->GetEntity(k);
    if (world->Has<EnemyEnterEvent>(entity)) {
      if (!inside.empty() && turret.Target.Get() != inside.front().Get()) turret.Target = inside.front();
      world->Del<EnemyEnterEvent>(entity);
    }
    // A target dying this frame is kept until its node goes: the turret does not flick away and back.
    if (const engine::SceneNode* target = turret.Target.Get();
        target != nullptr && target->Object().Tag() == kDeadTag)
      continue;

    if (!inside.empty()) {
      engine::Ref<engine::SceneNode> first;
      for (const auto& entry : inside) {
        if (!IsDead(entry.Get())) {
          first = entry;
          break;
        }
      }
      turret.Target = first;
      if (first.Get() == nullptr) return;
      continue;
    }

    if (!turret.AllTargets.empty()) {
      const engine::SceneNode& from = Require(turret.WallTransform, "WeaponRotationComponent.WallTransform");
      if (Nearest(turret.AllTargets, from, turret.MaxDistanceToAttack, turret.Target) == Search::EndPass)
        return;
      continue;
    }

    // Own side empty: help the partner on its side, measured from the partner and with its range.
    const EntityBinding* partnerBinding = turret.SecondWeapon.Get();
    if (partnerBinding == nullptr) continue;
    WeaponRotationComponent* partner = world->TryGet<WeaponRotationComponent>(partnerBinding->GetEntity());
    if (partner == nullptr || partner == &turret || partner->AllTargets.empty()) continue;
    const engine::SceneNode& from =
        Require(partner->WallTransform, "WeaponRotationComponent.WallTransform (partner)");
    if (Nearest(partner->AllTargets, from, partner->MaxDistanceToAttack, turret.Target) == Search::EndPass)
      return;
  }
}

}  // namespace Client
