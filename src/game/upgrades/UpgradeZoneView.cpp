#include "game/upgrades/UpgradeZoneView.h"

#include <stdexcept>

#include "ecs/Ecs.h"
#include "engine/core/Time.h"
#include "engine/scene/SceneObject.h"
#include "engine/store/ProgressStore.h"
#include "engine/tween/TweenFacility.h"
#include "game/frame/Events.h"
#include "game/frame/FeatureCalls.h"
#include "game/frame/Require.h"
#include "game/frame/SavedKeys.h"
#include "game/frame/SceneTags.h"
#include "game/upgrades/UpgradeRules.h"
#include "game/upgrades/WeaponUpgradeInstance.h"

namespace Client {

namespace {

// Money is the saved balance; the gate reads it from the store, so a stay needs no world lookup.
int Money() { return engine::Store().GetInt(kCurrentMoneyKey, 0); }
}  // namespace

void UpgradeZoneView::OnStart() {
  entity = Object().GetComponent<EntityBinding>();
  // A punch interrupted by the next one restarts from here, so the icon never creeps.
  if (const engine::SceneNode* icon = purchaseIcon.Get()) m_iconRest = icon->LocalScale();
}

UpgradeComponent* UpgradeZoneView::LiveRecord() const {
  ecs::World* world = ecs::PublishedWorld();
  const EntityBinding* binding = entity.Get();
  if (world == nullptr || binding == nullptr) return nullptr;
  return world->TryGet<UpgradeComponent>(binding->GetEntity());
}

void UpgradeZoneView::ShowFill() {
  if (engine::Image* mask = upgradeMaskZone.Get())
    mask->SetFillAmount(intervalUpgrade > 0.0f ? currentTime / intervalUpgrade : 1.0f);
}

void UpgradeZoneView::OnTriggerEnter(const engine::TriggerContact& contact) {
  if (contact.otherTag != kPlayerTag) return;
  if (const UpgradeComponent* live = LiveRecord()) upgradeComponent = *live;
  needUpgrade = upgradeComponent.MaxLevel - upgradeComponent.CurrentLevel;
}

void UpgradeZoneView::OnTriggerStay(const engine::TriggerContact& contact) {
  if (contact.otherTag != kPlayerTag) return;
  if (isWeaponUpgrade) {
    if (isBlock) return;
  } else if (!CanBuy(upgradeComponent, Money()) || needUpgrade == 0) {
    return;  // paused: the fill keeps its progress
  }
  currentTime += engine::GetTime().deltaTime;  // a fixed step's length inside the physics step
  ShowFill();
  if (currentTime >= intervalUpgrade) Act();
}

void UpgradeZoneView::OnTriggerLeave(const engine::TriggerContact& contact) {
  if (contact.otherTag != kPlayerTag) return;
  isBlock = false;
  currentTime = 0.0f;
  ShowFill();
}

void UpgradeZoneView::Act() {
  currentTime = 0.0f;
  ShowFill();
  if (isWeaponUpgrade) {
    needUpgrade -= 1;
    isBlock = true;
    Require(WeaponUpgradeInstance::Instance, "WeaponUpgradeInstance")
        .ShowWeaponUpgrade(weaponID, AttackEntity, SpeedEntity);
    Call(&FeatureCalls::UpgradeHide);
    Punch();
    return;
  }
  // The copy may be a purchase old: decide on the record as it is now, so a purchase that would be
  // refused neither shows coins nor uses up this visit's allowance.
  UpgradeComponent* live = LiveRecord();
  if (live == nullptr) throw std::runtime_error("UpgradeZoneView " + Object().Path() + ": no upgrade record");
  upgradeComponent = *live;
  if (!CanBuy(upgradeComponent, Money())) return;
  needUpgrade -= 1;
  ecs::PublishedWorld()->Add<UpgradeLevelEvent>(entity->GetEntity());
  Call(&FeatureCalls::UpgradeAnimation, Node());
  Punch();
}

void UpgradeZoneView::Punch() {
  engine::SceneNode* icon = purchaseIcon.Get();
  if (icon == nullptr) return;
  engine::TweenFacility& tweens = engine::TweensOf(*icon);
  tweens.KillAll(*icon);
  icon->SetLocalScale(m_iconRest);
  tweens.PunchScale(*icon, engine::Vec3(0.6f), 0.35f, 6, 0.5f);
}

BG_REGISTER(UpgradeZoneView, t.Field("intervalUpgrade", &UpgradeZoneView::intervalUpgrade)
                                 .Field("upgradeMaskZone", &UpgradeZoneView::upgradeMaskZone)
                                 .Field("isWeaponUpgrade", &UpgradeZoneView::isWeaponUpgrade)
                                 .Field("weaponID", &UpgradeZoneView::weaponID)
                                 .Field("AttackEntity", &UpgradeZoneView::AttackEntity)
                                 .Field("SpeedEntity", &UpgradeZoneView::SpeedEntity)
                                 .Field("purchaseIcon", &UpgradeZoneView::purchaseIcon));

}  // namespace Client
