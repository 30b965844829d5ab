// A pad on the map that sells upgrades while the character stands on it. A mask on the pad fills
// over `intervalUpgrade` seconds of standing; when it is full the pad acts once and starts again.
// A stat pad asks UpgradeZoneSystem to buy one level (the coins fly to the pad only for a purchase
// that will go through); a turret pad opens the turret window once per visit.
#pragma once

#include "engine/assets/FieldTraits.h"
#include "engine/scene/SceneNode.h"
#include "engine/scene/Script.h"
#include "engine/ui/UiElements.h"
#include "game/frame/EntityBinding.h"
#include "game/upgrades/UpgradeComponent.h"

namespace Client {

class UpgradeZoneView : public engine::Script {
  BG_COMPONENT(UpgradeZoneView, engine::Script)

 public:
  /// Seconds of standing for one action.
  float intervalUpgrade = 2.0f;
  /// Progress of the current fill.
  float currentTime = 0.0f;
  /// Its fill amount shows currentTime / intervalUpgrade.
  engine::Ref<engine::Image> upgradeMaskZone;
  bool isWeaponUpgrade = false;
  /// Turret pads: the turret's number, shown in the window, and its two upgrade records.
  int weaponID = 0;
  engine::Ref<EntityBinding> AttackEntity;
  engine::Ref<EntityBinding> SpeedEntity;
  /// Punched when the pad acts (a level bought, the window opened); optional.
  engine::Ref<engine::SceneNode> purchaseIcon;

  /// The pad's own entity, found on its object when it starts.
  engine::Ref<EntityBinding> entity;
  /// Turret pads: the window was opened in this visit.
  bool isBlock = false;
  /// The pad's record as it was last looked at; the gate compares against it.
  UpgradeComponent upgradeComponent;
  /// Actions this visit may still take.
  int needUpgrade = 0;

  void OnStart() override;
  void OnTriggerEnter(const engine::TriggerContact& contact) override;
  void OnTriggerStay(const engine::TriggerContact& contact) override;
  void OnTriggerLeave(const engine::TriggerContact& contact) override;

 private:
  /// The live record on the pad's entity; null before conversion or without one.
  UpgradeComponent* LiveRecord() const;
  void ShowFill();
  void Act();
  void Punch();

  engine::Vec3 m_iconRest{1.0f};
};

}  // namespace Client
