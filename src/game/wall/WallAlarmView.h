// A wall's alarms, on the wall's object: while enemies are knocking bricks out of it its health badge
// pulses red, and once it has fallen the badge stays red and its edge arrow (the pointer's, which
// hides a fallen wall) flashes at the screen's edge until the first repair brick stands it up again.
// The fall's own sound and pulse come with the blow that brings it down (EnemyAttackSystem).
#pragma once

#include "engine/scene/SceneNode.h"
#include "engine/scene/Script.h"
#include "engine/ui/UiElements.h"

namespace Client {

class WallAlarmView : public engine::Script {
  BG_COMPONENT(WallAlarmView, engine::Script)

 public:
  /// The health badge (it swells with the pulse) and its label (it turns red).
  engine::Ref<engine::SceneNode> badge;
  engine::Ref<engine::WorldText> badgeLabel;
  /// Seconds the badge keeps pulsing after the last blow.
  float attackSeconds = 1.5f;

  /// After the pipeline's pass: the pointer has placed (or hidden) the wall's edge arrow.
  void OnLateUpdate() override;

  bool UnderAttack() const { return m_attackLeft > 0.0f; }

 private:
  void ShowBadge(float red, float swell);
  void FlashEdgeArrow(bool fallen, float time);

  int m_lastHealth = -1;
  float m_attackLeft = 0.0f;
  bool m_badgeAtRest = true;
  bool m_arrowFlashing = false;
  engine::Color m_labelColour{1.0f};
  engine::Vec3 m_badgeScale{1.0f};
};

}  // namespace Client
