/*
 * Bobs the arrow with a chain of half-period moves: each finished tween starts the next in the
 * opposite direction, until disabling kills the running one.
 */
#include "game/shell/TutorialArrow.h"

#include "engine/scene/Scene.h"

namespace Client {

void TutorialArrow::OnCreate() { m_rest = Object().Node().LocalPosition(); }

void TutorialArrow::OnEnable() {
  if (GetScene() == nullptr) return;
  // Disabling can stop a move halfway, so each showing begins again from the rest position.
  Object().Node().SetLocalPosition(m_rest);
  Bob(true);
}

void TutorialArrow::OnDisable() { m_tween.Kill(); }

void TutorialArrow::Bob(bool down) {
  engine::Scene* scene = GetScene();
  if (scene == nullptr) return;
  // Measured from m_rest, not from the current position, so repeated bobs cannot drift.
  const engine::Vec3 to = m_rest - engine::Vec3(0.0f, down ? height : 0.0f, 0.0f);
  m_tween = scene->Tweens()
                .LocalMove(Object().Node(), to, period / 2.0f)
                .SetEase(engine::Ease::InOutQuad)
                .OnComplete([this, down] { Bob(!down); });
}

BG_REGISTER(TutorialArrow, t.Field("height", &TutorialArrow::height).Field("period", &TutorialArrow::period));

}  // namespace Client
