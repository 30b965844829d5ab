#include "game/enemies/EnemyHealthSystem.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "engine/scene/Scene.h"
#include "game/enemies/EnemyHits.h"
#include "game/frame/Require.h"
#include "game/frame/Sounds.h"

namespace Client {

namespace {

int Saturate(int64_t v) {
  return static_cast<int>(
      std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

void Forget(std::vector<engine::Ref<engine::SceneNode>>& list, const engine::SceneNode* node) {
  std::erase_if(list, [node](const engine::Ref<engine::SceneNode>& r) { return r.Get() == node; });
}

}  // namespace

int EnemyHealthSystem::DamageOf(ecs::Entity enemyEntity, const EnemyComponent& enemy) {
  if (EnemyHitsComponent* hits = world->TryGet<EnemyHitsComponent>(enemyEntity)) {
    const int damage = hits->Damage;
    world->Del<EnemyHitsComponent>(enemyEntity);
    return damage;
  }
  // A bare marker, from something that does not say how hard it hit: the turret of record's damage.
  const WeaponValuesComponent* weapon = world->TryGet<WeaponValuesComponent>(enemy.Weapon);
  return weapon != nullptr ? std::max(0, weapon->Damage) : 0;
}

void EnemyHealthSystem::Run() {
  if (filter->empty()) return;
  // The roles a death touches are looked up before any enemy is changed, so a missing one leaves
  // every hit waiting for the next pass instead of half a death.
  if (waveFilter->empty()) throw std::runtime_error("missing reference: the wave entity (WaveComponent)");
  if (enemySpawnFilter->empty())
    throw std::runtime_error("missing reference: the spawner (EnemySpawnComponent)");
  if (moneyCounterFilter->empty())
    throw std::runtime_error("missing reference: the money counter (MoneyCounterComponent)");
  for (int k : *filter) {
    const ecs::Entity entity = filter->GetEntity(k);
    EnemyComponent& enemy = filter->Get<EnemyComponent>(k);
    world->Del<EnemyTakeDamageEvent>(entity);
    enemy.CurrentHealth = Saturate(static_cast<int64_t>(enemy.CurrentHealth) - DamageOf(entity, enemy));
    if (engine::Image* bar = enemy.HealthBar.Get(); bar != nullptr && !bar->Object().ActiveSelf())
      bar->Object().SetActive(true);
    if (engine::Image* fill = enemy.HealthBarValue.Get()) {
      // A wave whose health factor leaves nothing has an empty bar, not 0 / 0.
      fill->SetFillAmount(enemy.MaxHealth > 0 ? std::clamp(static_cast<float>(enemy.CurrentHealth) /
                                                               static_cast<float>(enemy.MaxHealth),
                                                           0.0f, 1.0f)
                                              : 0.0f);
    }
    if (engine::ParticleEffect* blood = enemy.bloodEffect.Get()) blood->Play();
    audio->Play(enemy.CurrentHealth > 0 ? Sfx::kEnemyHit : Sfx::kEnemyDeath);
    if (enemy.CurrentHealth > 0) continue;
    Kill(entity, enemy, filter->Get<EnemyMoveComponent>(k));
  }
}

void EnemyHealthSystem::Kill(ecs::Entity entity, EnemyComponent& enemy, EnemyMoveComponent& move) {
  if (engine::Image* bar = enemy.HealthBar.Get()) bar->Object().SetActive(false);
  WaveComponent& wave = waveFilter->Get<WaveComponent>(0);
  wave.NotKillEnemy = Saturate(static_cast<int64_t>(wave.NotKillEnemy) - 1);

  // Each level of the kill-reward upgrade adds one coin per kill.
  const int level =
      upgradeMoneyfilter->empty() ? 0 : upgradeMoneyfilter->Get<UpgradeComponent>(0).CurrentLevel;
  MoneyCounterComponent& money = moneyCounterFilter->Get<MoneyCounterComponent>(0);
  money.AddCurrentMoney(*store, MoneyCounterComponent::SaturatedSum(enemy.MoneyDrop, level));
  world->Add<ChangeMoneyCountEvent>(moneyCounterFilter->GetEntity(0));

  engine::SceneNode* node = move.Transform.Get();
  Forget(enemySpawnFilter->Get<EnemySpawnComponent>(0).EnemyList, node);
  // Every turret, not only the first to hit it: a partner that took the enemy over lists it too,
  // and a stale entry would keep it aiming at a corpse.
  for (int t : *turretFilter) {
    WeaponRotationComponent& turret = turretFilter->Get<WeaponRotationComponent>(t);
    Forget(turret.AllTargets, node);
    if (node != nullptr && turret.Target.Get() == node) turret.Target = engine::Ref<engine::SceneNode>{};
  }
  if (!containerFilter->empty())
    Forget(containerFilter->Get<EnemyContainerComponent>(0).EnemiesInTheWalls, node);

  if (engine::RigidBody* body = move.Rigidbody.Get()) body->SetVelocity(engine::Vec3(0.0f));
  if (engine::Animator* animator = enemy.Animator.Get()) animator->SetBool("IsDeath", true);
  enemy.CurrentState = State::Death;
  if (node != nullptr) {
    engine::SceneObject& object = node->Object();
    // The node lives on, tagged, until the end of the frame: turrets later in this pass skip it.
    object.SetTag(kDeadTag);
    if (engine::Scene* scene = object.GetScene()) {
      if (const engine::SceneObject* death = enemy.DeathPrefab.Get())
        scene->Clone(*death, node->Position(), node->Rotation(), nullptr);
      scene->Destroy(&object);
    }
  }
  world->DelEntity(entity);
}

}  // namespace Client
