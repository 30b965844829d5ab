#include "game/wall/WallHealthSystem.h"

#include <stdexcept>
#include <string>

#include "engine/math/Format.h"
#include "engine/physics/BoxCollider.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/UiElements.h"
#include "game/frame/FeatureCalls.h"
#include "game/frame/Require.h"
#include "game/frame/SavedKeys.h"

namespace Client {

namespace {

// The brick display divides by the maximum; a wall reaching a pass without one is a fault upstream
// (the provider refuses it at load and the upgrade levels only raise it), reported rather than shown.
void RequirePositiveMaximum(const WallHealthComponent& wall) {
  if (wall.MaxHealth <= 0)
    throw std::runtime_error("WallHealthComponent.MaxHealth must be above 0, is " +
                             engine::ToString(wall.MaxHealth));
}

}  // namespace

void WallHealthSystem::Init() {
  const int wave = SavedWave(*store);
  const bool tutorialDone = IsSavedFlagSet(*store, kIsWallTutorialComplieteKey);
  for (int k : *initFilter) {
    WallHealthComponent& wall = initFilter->Get<WallHealthComponent>(k);
    RequirePositiveMaximum(wall);
    if (wall.IsTutorialWall && !tutorialDone && wave == 1) {
      // The first pass knocks bricks out for the damage and shows the icon.
      wall.CurrentHealth = kTutorialStartHealth;
      world->Add<WallChangeHealthEvent>(initFilter->GetEntity(k));
    } else if (wave > 1) {
      store->SetInt(kIsWallTutorialComplieteKey, 1);
    }
  }
}

void WallHealthSystem::Run() {
  for (int k : *filter) {
    WallHealthComponent& wall = filter->Get<WallHealthComponent>(k);
    RequirePositiveMaximum(wall);
    engine::SceneObject& icon = Require(wall.IconFixEffect, "WallHealthComponent.IconFixEffect");
    if (wall.CurrentHealth < wall.MaxHealth) {
      icon.SetActive(true);
    } else {
      wall.CurrentHealth = wall.MaxHealth;  // the last repair brick may have pushed it above
      // Only while the tutorial is pending: a later full repair (at wave 12, say) must neither start
      // the enemies without the button nor report level 1 again.
      if (wall.IsTutorialWall && !IsSavedFlagSet(*store, kIsWallTutorialComplieteKey)) FinishWallTutorial();
      icon.SetActive(false);
    }
    Require(wall.HealthText, "WallHealthComponent.HealthText")
        .SetText(engine::Format("{0}/{1}", wall.CurrentHealth, wall.MaxHealth));
    engine::BoxCollider& collider = Require(wall.WallCollider, "WallHealthComponent.WallCollider");
    if (wall.CurrentHealth <= 0) {
      collider.SetEnabled(false);
    } else if (!collider.Enabled()) {
      collider.SetEnabled(true);
    }
  }
}

void WallHealthSystem::FinishWallTutorial() {
  if (waveFilter->empty()) throw std::runtime_error("WallHealthSystem: no WaveComponent");
  WaveComponent& wave = waveFilter->Get<WaveComponent>(0);
  wave.IsFixWallTutorial = false;
  wave.GameIsNotStart = false;
  Call(&FeatureCalls::NextTutorialStep, 3, 0, "WallFix", false);
  if (!m_isEventSent) {
    Call(&FeatureCalls::LevelStart, 1);
    m_isEventSent = true;
  }
  store->SetInt(kIsWallTutorialComplieteKey, 1);
}

}  // namespace Client
