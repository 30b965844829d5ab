/*
 * Slides one button in and out and turns its press into a change of the wave entity.
 * GameIsNotStarted and ClickButton look that entity up through the published world on each call,
 * so the world must exist before a captioned button is shown or pressed. The slide methods return
 * early on m_isShowButton and m_upgradeHide, so repeated calls start no second tween.
 */
#include "game/enemies/SkipWaveSingleton.h"

#include <stdexcept>

#include "ecs/Ecs.h"
#include "engine/core/Log.h"
#include "engine/scene/Scene.h"
#include "engine/store/ProgressStore.h"
#include "engine/tween/TweenFacility.h"
#include "game/enemies/WaveComponent.h"
#include "game/frame/CooldownComponent.h"
#include "game/frame/FeatureCalls.h"
#include "game/frame/Require.h"
#include "game/frame/SavedKeys.h"
#include "game/frame/Sounds.h"

namespace Client {

engine::Ref<SkipWaveSingleton> SkipWaveSingleton::Instance;

void SkipWaveSingleton::OnStart() {
  // The first live instance keeps the slot, and a later duplicate destroys its own object. The
  // reference reads null once its object is gone, which lets the next scene's button take over.
  if (Instance.Get() == nullptr || Instance.Get() == this) {
    Instance = this;
  } else {
    GetScene()->Destroy(&Object());
  }
  m_rectTransform = Object().GetComponent<engine::RectTransform>();
  // A player past the wall tutorial starts every scene with the button.
  if (IsSavedFlagSet(engine::Store(), kIsWallTutorialComplieteKey)) ShowButton();
}

bool SkipWaveSingleton::GameIsNotStarted() {
  ecs::World& world = Require(ecs::PublishedWorld(), "the published world");
  auto& waves = world.GetQuery<WaveComponent>();
  if (waves.empty()) throw std::runtime_error("SkipWaveSingleton: no WaveComponent");
  return waves.Get<WaveComponent>(0).GameIsNotStart;
}

void SkipWaveSingleton::ShowButton() {
  // WaveSystem asks for the button pass after pass during a pause; without this return each call
  // would start the slide again.
  if (m_isShowButton) return;
  engine::RectTransform& rect = Require(m_rectTransform, "SkipWaveSingleton's rectangle");
  if (engine::Text* caption = Label.Get()) caption->SetText(GameIsNotStarted() ? startText : skipText);
  engine::TweensOf(rect).AnchorMoveX(rect, kShownX, kSlideSeconds);
  m_isShowButton = true;
  engine::LogDebug("show");
}

void SkipWaveSingleton::HideButton() {
  if (!m_isShowButton) return;
  engine::RectTransform& rect = Require(m_rectTransform, "SkipWaveSingleton's rectangle");
  engine::TweensOf(rect).AnchorMoveX(rect, kHiddenX, kSlideSeconds);
  m_isShowButton = false;
  engine::LogDebug("hide");
}

void SkipWaveSingleton::ClickButton() {
  ecs::World& world = Require(ecs::PublishedWorld(), "the published world");
  auto& waves = world.GetQuery<WaveComponent, CooldownComponent>();
  if (waves.empty())
    throw std::runtime_error("SkipWaveSingleton: no wave entity (WaveComponent with its pause timer)");
  WaveComponent& wave = waves.Get<WaveComponent>(0);
  // Whether the game runs is the wave's own state, whoever started it (this button or the finished
  // wall tutorial): so a first press in a pause after a tutorial start ends the pause.
  if (wave.GameIsNotStart) {
    wave.GameIsNotStart = false;
    m_isStartGame = true;
    // The first wave starts here; later ones start in WaveSystem, which calls them.
    engine::Audio().Play(Sfx::kWaveStart);
  } else {
    m_isStartGame = true;
    // WaveSystem starts the next wave once the timer is at or below 0 and no enemy is left, so
    // zeroing it ends the pause; StartNextWave then refills it from CooldownTime.
    waves.Get<CooldownComponent>(0).CurrentValue = 0.0f;
    // The stored number moved on when the wave was cleared: after wave 4 it already holds 5, and 5
    // is reported.
    Call(&FeatureCalls::LevelStart, SavedWave(engine::Store()));
  }
  HideButton();
}

void SkipWaveSingleton::UpgradeHide() {
  if (!m_isShowButton || m_upgradeHide) return;
  engine::RectTransform& rect = Require(m_rectTransform, "SkipWaveSingleton's rectangle");
  engine::TweensOf(rect).AnchorMoveX(rect, kAsideX, kSlideSeconds);
  m_upgradeHide = true;
}

void SkipWaveSingleton::UpgradeShow() {
  // Closing the window must not bring in a button that was not in use, so only one both shown and
  // aside slides back.
  if (!m_isShowButton || !m_upgradeHide) return;
  engine::RectTransform& rect = Require(m_rectTransform, "SkipWaveSingleton's rectangle");
  engine::TweensOf(rect).AnchorMoveX(rect, kShownX, kSlideSeconds);
  m_upgradeHide = false;
}

BG_REGISTER(SkipWaveSingleton, t.Field("Label", &SkipWaveSingleton::Label)
                                   .Field("startText", &SkipWaveSingleton::startText)
                                   .Field("skipText", &SkipWaveSingleton::skipText)
                                   .Method("ClickButton", &SkipWaveSingleton::ClickButton)
                                   .Method("ShowButton", &SkipWaveSingleton::ShowButton)
                                   .Method("HideButton", &SkipWaveSingleton::HideButton));

}  // namespace Client
