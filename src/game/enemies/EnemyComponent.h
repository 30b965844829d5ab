// One enemy: health, damage, reward, behaviour state and the parts its rules drive.
#pragma once

#include "ecs/Entity.h"
#include "engine/anim/Animator.h"
#include "engine/assets/FieldTraits.h"
#include "engine/assets/TypeRegistry.h"
#include "engine/render/ParticleEffect.h"
#include "engine/scene/SceneNode.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/UiElements.h"
#include "game/frame/ComponentProvider.h"

namespace Client {

/// Behaviour state of an enemy.
enum class State {
  Run = 0,           ///< walks forward towards the wall
  Attack = 1,        ///< hits the wall it touches
  Death = 2,         ///< dead
  WalkPlayer = 3,    ///< turns to and walks at the character
  AttackPlayer = 4,  ///< hits the character it touches
};

struct EnemyComponent {
  BG_RECORD(EnemyComponent)
  /// Authored; scaled once by the wave's health multiplier.
  int MaxHealth = 0;
  int CurrentHealth = 0;
  /// One blow against the wall, before the wave's multiplier.
  int Damage = 0;
  /// Paid when it dies.
  int MoneyDrop = 0;
  /// The wave scaling has been applied.
  bool IsInit = false;
  /// Played when it is hit.
  engine::Ref<engine::ParticleEffect> bloodEffect;
  engine::Ref<engine::Animator> Animator;
  /// Its node; the enemy rules use EnemyMoveComponent's Transform instead.
  engine::Ref<engine::SceneNode> Transform;
  /// The wall it is attacking.
  ecs::Entity TargetWall{};
  /// The turret that hit it first; none until hit.
  ecs::Entity Weapon{};
  /// The bar object.
  engine::Ref<engine::Image> HealthBar;
  /// The bar's fill image.
  engine::Ref<engine::Image> HealthBarValue;
  State CurrentState = State::Run;
  /// It is touching the character.
  bool IsNearPlayer = false;
  /// Cloned where it dies.
  engine::TemplateRef DeathPrefab;
};

class EnemyProvider : public Provider<EnemyComponent> {
  BG_COMPONENT(EnemyProvider, Provider<EnemyComponent>)
};

}  // namespace Client
