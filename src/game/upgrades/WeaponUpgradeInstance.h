// The turret upgrade window: opened by a turret pad for one turret, it shows the turret's number,
// its damage and attack-speed levels, their prices (white when affordable, red when not) and the
// current values with the next step, and sells one level per press of a buy button. One instance is
// registered; a second one removes itself. While the window is shown it listens to the money once,
// so the prices recolour as money comes and goes; it stops listening when the window is hidden.
#pragma once

#include "ecs/Ecs.h"
#include "engine/assets/FieldTraits.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Script.h"
#include "engine/ui/UiElements.h"
#include "game/frame/EntityBinding.h"

namespace Client {

class WeaponUpgradeInstance : public engine::Script {
  BG_COMPONENT(WeaponUpgradeInstance, engine::Script)

 public:
  /// The registered window; reads none once its object is gone (a previous scene's included).
  static engine::Ref<WeaponUpgradeInstance> Instance;

  /// The panel, shown while the window is open.
  engine::Ref<engine::SceneObject> upgradeWindow;
  engine::Ref<engine::Text> GunIdText;
  engine::Ref<engine::Text> DamageLevelText;
  engine::Ref<engine::Text> SpeedLevelText;
  engine::Ref<engine::Text> DamageCostText;
  engine::Ref<engine::Text> SpeedCostText;
  /// The damage and speed records of the turret shown.
  ecs::Entity attack;
  ecs::Entity speed;

  void OnStart() override;
  void OnLateUpdate() override;
  void OnDestroy() override;

  /// Opens the window for turret `weaponId` with its two upgrade records.
  void ShowWeaponUpgrade(int weaponId, const engine::Ref<EntityBinding>& attackRecord,
                         const engine::Ref<EntityBinding>& speedRecord);
  /// Buy buttons.
  void UpgradeAttack();
  void UpgradeSpeed();
  /// Hides the panel (close button) and brings the skip-wave button back.
  void CloseWindow();
  /// Recolours both price labels for the money now.
  void CheckMoney();
  /// White when `currentMoney` covers `cost`, red otherwise.
  static void SelectColor(engine::Text& label, int currentMoney, int cost);

  bool IsShown() const;
  bool IsListening() const { return m_listenerId != 0; }

 private:
  enum class Kind { Damage, Speed };
  void Buy(Kind kind);
  void WriteRow(Kind kind);
  void StopListening();

  int m_listenerId = 0;
  ecs::Entity m_listenedMoney;
};

}  // namespace Client
