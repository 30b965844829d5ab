#include "game/turrets/WeaponAttackComponent.h"

#include "engine/assets/LoadContext.h"
#include "engine/render/Trail.h"
#include "game/frame/EntityBinding.h"

namespace Client {

namespace {

// A bullet is fired with its trail as the tracer and its binding as the way to its flight record; a
// template short of either is refused with the map instead of failing at the first shot.
void CheckBullet(const WeaponAttackComponentProvider& provider, engine::LoadContext& ctx) {
  const engine::SceneObject* bullet = provider.value.BulletPrefab.Get();
  if (bullet == nullptr) return;
  engine::LoadContext::Scope s(ctx, "BulletPrefab");
  if (bullet->GetComponentInChildren<engine::Trail>() == nullptr)
    ctx.Fail("a bullet template with a Trail in its hierarchy (\"" + bullet->Name() + "\" has none)");
  if (bullet->GetComponent<EntityBinding>() == nullptr)
    ctx.Fail("a bullet template with an EntityBinding on its root (\"" + bullet->Name() + "\" has none)");
}

}  // namespace

BG_REGISTER_RECORD(WeaponAttackComponent,
                   t.Field("BulletPrefab", &WeaponAttackComponent::BulletPrefab)
                       .Field("SpawnBulletPoint", &WeaponAttackComponent::SpawnBulletPoint)
                       .Field("BulletsParent", &WeaponAttackComponent::BulletsParent)
                       .Field("FireParticle", &WeaponAttackComponent::FireParticle));
BG_REGISTER(WeaponAttackComponentProvider,
            t.Inline(static_cast<WeaponAttackComponent WeaponAttackComponentProvider::*>(
                         &WeaponAttackComponentProvider::value))
                .Validate(&CheckBullet));

}  // namespace Client
