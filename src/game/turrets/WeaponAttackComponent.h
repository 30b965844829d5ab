// A turret's gun.
#pragma once

#include "engine/assets/FieldTraits.h"
#include "engine/assets/TypeRegistry.h"
#include "engine/render/ParticleEffect.h"
#include "engine/scene/SceneNode.h"
#include "engine/scene/SceneObject.h"
#include "game/frame/ComponentProvider.h"

namespace Client {

struct WeaponAttackComponent {
  BG_RECORD(WeaponAttackComponent)
  /// The bullet; its template carries an EntityBinding.
  engine::TemplateRef BulletPrefab;
  /// Muzzle.
  engine::Ref<engine::SceneNode> SpawnBulletPoint;
  engine::Ref<engine::SceneNode> BulletsParent;
  /// Muzzle flash.
  engine::Ref<engine::ParticleEffect> FireParticle;
};

class WeaponAttackComponentProvider : public Provider<WeaponAttackComponent> {
  BG_COMPONENT(WeaponAttackComponentProvider, Provider<WeaponAttackComponent>)
};

}  // namespace Client
