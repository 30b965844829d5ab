/*
 * Turns a ready turret's aim into a shot. Run picks the turrets with a target and a spent
 * cooldown, and Fire builds the bullet, its entity and its flight record from the gun and the aim.
 * From then on BulletMoveSystem moves the bullet and BulletCollisionView ends it, both through
 * that record.
 */
#include "game/turrets/WeaponAttackSystem.h"

#include <stdexcept>
#include <string>

#include "engine/render/Trail.h"
#include "engine/scene/Scene.h"
#include "engine/timer/TimerFacility.h"
#include "game/frame/EntityBinding.h"
#include "game/frame/Require.h"
#include "game/frame/Sounds.h"
#include "game/turrets/BulletMoveComponent.h"

namespace Client {

// Null when the hierarchy has no trail; Fire rules that out on the template and then uses the
// clone's trail unchecked.
engine::Trail* WeaponAttackSystem::TrailOf(const engine::SceneObject& bullet) {
  return bullet.GetComponentInChildren<engine::Trail>();
}

void WeaponAttackSystem::Run() {
  for (int k : *filter) {
    const WeaponRotationComponent& aim = filter->Get<WeaponRotationComponent>(k);
    // Tested before the cooldown, so a turret that waited without a target fires in the first
    // frame it has one.
    if (aim.Target.Get() == nullptr) continue;
    CooldownComponent& cooldown = filter->Get<CooldownComponent>(k);
    if (cooldown.CurrentValue > 0.0f) continue;
    // Assigned, not added: with AttackSpeed 0.5 and a countdown at -0.2, the next wait is 0.5, not
    // 0.3.
    cooldown.CurrentValue = filter->Get<WeaponValuesComponent>(k).AttackSpeed;
    Fire(filter->GetEntity(k), aim, filter->Get<WeaponAttackComponent>(k));
  }
}

void WeaponAttackSystem::Fire(ecs::Entity turretEntity, const WeaponRotationComponent& aim,
                              const WeaponAttackComponent& gun) {
  const engine::SceneObject& prefab = Require(gun.BulletPrefab, "WeaponAttackComponent.BulletPrefab");
  // Checked on the template, before anything is made: a shot that fails leaves nothing behind.
  if (prefab.GetComponent<EntityBinding>() == nullptr || TrailOf(prefab) == nullptr)
    throw std::runtime_error("the bullet template \"" + prefab.Name() +
                             "\" needs an EntityBinding on its root and a Trail in its hierarchy");
  engine::SceneNode& muzzle = Require(gun.SpawnBulletPoint, "WeaponAttackComponent.SpawnBulletPoint");
  engine::SceneNode& parent = Require(gun.BulletsParent, "WeaponAttackComponent.BulletsParent");
  engine::Scene& scene = Require(parent.Object().GetScene(), "the bullets parent's scene");

  const engine::Vec3 from = muzzle.Position();
  engine::SceneObject& bullet = scene.Clone(prefab, from, muzzle.Rotation(), &parent);
  if (engine::ParticleEffect* flash = gun.FireParticle.Get()) flash->Play();
  audio->Play(Sfx::kTurretShot);

  // Looked up while the trail is still under the bullet; once detached, a search from the bullet
  // would not find it.
  engine::SceneObject& trail = TrailOf(bullet)->Object();
  const ecs::Entity entity = world->NewEntity();
  BulletMoveComponent move;
  move.Transform = &bullet.Node();
  move.Target = aim.Target;
  move.CreatedWeapons = turretEntity;
  move.Speed = kBulletSpeed;
  move.Trail = &trail;
  world->Add<BulletMoveComponent>(entity, move);

  // The tracer: free of the bullet, at the muzzle now and on the target next frame.
  trail.Node().SetParent(nullptr);
  trail.Node().SetPosition(from);
  engine::Ref<engine::SceneNode> target = aim.Target;
  engine::Ref<engine::SceneObject> tracer = &trail;
  // Both references are resolved again inside the callback, because the target or the trail may be
  // destroyed before the next frame.
  engine::TimersOf(trail)
      .NextFrame([target, tracer] {
        engine::SceneObject* t = tracer.Get();
        const engine::SceneNode* at = target.Get();
        if (t != nullptr && at != nullptr) t->Node().SetPosition(at->Position());
      })
      .SetOwner(&trail);

  // BulletCollisionView::OnStart finds the flight record through this binding, so the record is
  // added first and the binding must be set before the bullet starts.
  bullet.GetComponent<EntityBinding>()->SetEntity(entity);
}

}  // namespace Client
