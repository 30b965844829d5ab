/*
 * Links an enemy's animator to its death and punch handling. Start-up sets the speed parameter
 * and, if so configured, goes straight to the death state; Punch and Death are registered by name,
 * so they can be looked up by those strings.
 */
#include "game/enemies/EnemyAnimationEventView.h"

#include "engine/scene/Scene.h"
#include "game/frame/FeatureCalls.h"
#include "game/frame/Require.h"

namespace Client {

void EnemyAnimationEventView::OnStart() {
  engine::Animator& a = Require(animator, "EnemyAnimationEventView.animator");
  a.SetFloat("AnimSpeed", animationSpeed);
  if (isDeath) a.Play("Death");
}

void EnemyAnimationEventView::Punch() {
  // Only lowers the flag; nothing here raises it again.
  Require(animator, "EnemyAnimationEventView.animator").SetBool("IsPunch", false);
}

void EnemyAnimationEventView::Death() {
  engine::SceneObject& target = Require(deathTarget, "EnemyAnimationEventView.deathTarget");
  // The money was paid at the moment of death; these coins only show it flying to the counter.
  Call(&FeatureCalls::StartAnimation, target.Node());
  // Destruction comes last because the coin call above takes the target's node as its starting
  // point. A target that belongs to no scene is left alone.
  if (engine::Scene* scene = target.GetScene()) scene->Destroy(&target);
}

BG_REGISTER(EnemyAnimationEventView, t.Field("deathTarget", &EnemyAnimationEventView::deathTarget)
                                         .Field("animator", &EnemyAnimationEventView::animator)
                                         .Field("animationSpeed", &EnemyAnimationEventView::animationSpeed)
                                         .Field("isDeath", &EnemyAnimationEventView::isDeath)
                                         .Method("Punch", &EnemyAnimationEventView::Punch)
                                         .Method("Death", &EnemyAnimationEventView::Death));

}  // namespace Client
