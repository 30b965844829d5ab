/*
 * Ends a lost run. LoseScreen fills in and shows the screen, slows the clock and sets m_lost,
 * which OnLateUpdate reads to hold the slow-down. Nothing here clears that flag, so normal play
 * needs a fresh instance, whose OnStart resets the clock.
 */
#include "game/enemies/LoseScreenInstance.h"

#include "engine/audio/Vibration.h"
#include "engine/core/Time.h"
#include "engine/math/Format.h"
#include "engine/scene/Scene.h"
#include "engine/store/ProgressStore.h"
#include "engine/tween/TweenFacility.h"
#include "game/frame/Require.h"
#include "game/frame/SavedKeys.h"
#include "game/frame/Sounds.h"

namespace Client {

engine::Ref<LoseScreenInstance> LoseScreenInstance::Instance;

void LoseScreenInstance::OnStart() {
  // A reload after a lost run starts at normal speed again.
  engine::GetTime().timeScale = 1.0f;
  // A duplicate removes its own object and leaves Instance with the earlier one; after a reload
  // the old reference reads null, so the newcomer takes the slot.
  if (Instance.Get() != nullptr && Instance.Get() != this) {
    GetScene()->Destroy(&Object());
    return;
  }
  Instance = this;
}

void LoseScreenInstance::OnLateUpdate() {
  engine::Time& time = engine::GetTime();
  // Exact float comparison works because the stored value is this same constant: 1.0 becomes 0.01,
  // while 0 and 0.01 stay.
  if (m_lost && time.timeScale != 0.0f && time.timeScale != kLoseTimeScale) time.timeScale = kLoseTimeScale;
}

void LoseScreenInstance::LoseScreen() {
  engine::SceneObject& screen = Require(LoseScreenObject, "LoseScreenInstance.LoseScreenObject");
  if (engine::Text* label = WaveText.Get())
    label->SetText(engine::Format("Wave {0}", SavedWave(engine::Store())));
  screen.SetActive(true);
  if (engine::SceneNode* panel = Panel.Get()) {
    // It comes in at real speed: the game behind it is already crawling.
    panel->SetLocalScale(engine::Vec3(0.6f));
    // On scaled time, these 0.35 seconds would last 35 at a time scale of 0.01.
    engine::TweensOf(*panel)
        .Scale(*panel, engine::Vec3(1.0f), 0.35f)
        .SetEase(engine::Ease::OutBack)
        .SetUnscaled();
  }
  engine::GetTime().timeScale = kLoseTimeScale;
  engine::Audio().Play(Sfx::kLose);
  engine::Vibration().Pulse(Sfx::kLosePulseMs);
  m_lost = true;
}

BG_REGISTER(LoseScreenInstance, t.Field("LoseScreenObject", &LoseScreenInstance::LoseScreenObject)
                                    .Field("WaveText", &LoseScreenInstance::WaveText)
                                    .Field("Panel", &LoseScreenInstance::Panel)
                                    .Method("LoseScreen", &LoseScreenInstance::LoseScreen));

}  // namespace Client
