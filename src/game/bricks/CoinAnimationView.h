// The coin effect: coins that burst out where money was earned and fly into the money icon, or fly
// out of the icon towards where money was spent. One instance serves the whole scene
// (Live<CoinAnimationView>()).
#pragma once

#include "engine/assets/FieldTraits.h"
#include "engine/math/Types.h"
#include "engine/scene/SceneNode.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Script.h"

namespace Client {

class CoinAnimationView : public engine::Script {
  BG_COMPONENT(CoinAnimationView, engine::Script)

 public:
  /// One coin: a screen-overlay object carrying a CoinMoveView.
  engine::TemplateRef coinPrefab;
  /// The coins' parent and home: the money icon on the screen overlay.
  engine::Ref<engine::SceneNode> target;
  /// Punched (a short elastic swell of its scale) as each earning coin lands: the money panel.
  /// Optional.
  engine::Ref<engine::SceneNode> punchTarget;

  /// The registered instance; read it through Live<CoinAnimationView>(), null when there is none. An
  /// instance whose object was destroyed (with its scene, or on its own) no longer counts, so a
  /// reloaded scene registers its own.
  static engine::Ref<CoinAnimationView> Instance;

  /// Registers this instance if none is registered; otherwise this object is a duplicate and
  /// destroys itself.
  void OnStart() override;
  void OnDestroy() override;

  /// Earning: one to four coins appear over the screen position of `startPoint` (a world node, seen
  /// by the main camera), scatter and fly into the icon. Throws when the camera, the template or the
  /// icon is missing (no coin flies).
  void StartAnimation(const engine::SceneNode& startPoint);
  /// Spending: one to four coins leave the icon and fly to the screen position of `moveTo` in 0.4 s.
  void UpgradeAnimation(const engine::SceneNode& moveTo);

 private:
  void PunchLabel();

  engine::Vec3 m_punchRestScale{1.0f};
};

}  // namespace Client
