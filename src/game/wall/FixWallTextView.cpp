/*
 * Fades the wall hint in and schedules its fade-out, unless the saved flag already marks the
 * tutorial as done. The tweens drive only the text colour; the late update derives the outline's
 * alpha from it.
 */
#include "game/wall/FixWallTextView.h"

#include "engine/scene/Scene.h"
#include "engine/store/ProgressStore.h"
#include "engine/timer/TimerFacility.h"
#include "engine/tween/TweenFacility.h"
#include "game/frame/Require.h"
#include "game/frame/SavedKeys.h"

namespace Client {

void FixWallTextView::OnStart() {
  if (IsSavedFlagSet(engine::Store(), kIsWallTutorialComplieteKey)) {
    Object().SetActive(false);
    return;
  }
  engine::Text& label = Require(text, "FixWallTextView.text");
  m_outlineAlpha = label.outlineColor.w;
  engine::TweensOf(label).ColorTo(label, engine::Color(1.0f, 1.0f, 1.0f, 1.0f), kFadeSeconds);
  const engine::Ref<engine::Text> hint = text;
  // The delay runs from the start and includes the fade-in: opaque at 1 s, fading from 4 s, gone
  // at 5 s.
  engine::TimersOf(*this)
      .After(kShownSeconds,
             [hint] {
               if (engine::Text* t = hint.Get())
                 engine::TweensOf(*t).ColorTo(*t, engine::Color(1.0f, 1.0f, 1.0f, 0.0f), kFadeSeconds);
             })
      .SetOwner(this);
}

void FixWallTextView::OnLateUpdate() {
  if (engine::Text* label = text.Get()) label->outlineColor.w = m_outlineAlpha * label->color.w;
}

BG_REGISTER(FixWallTextView, t.Field("text", &FixWallTextView::text));

}  // namespace Client
