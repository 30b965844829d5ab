#include "game/Wiring.h"

#include "game/bricks/CoinAnimationView.h"
#include "game/bricks/SellPointOutcalls.h"
#include "game/enemies/EnemyOutcalls.h"
#include "game/enemies/LoseScreenInstance.h"
#include "game/enemies/SkipWaveSingleton.h"
#include "game/wall/WallOutcalls.h"

namespace Client {

namespace {
template <class Slot, class Fn>
void Fill(Slot& slot, Fn fn) {
  if (!slot) slot = fn;
}

// The live instance of a single-instance script, or null (one destroyed with an earlier scene counts
// as absent).
template <class T>
T* LiveInstance() {
  T* instance = T::Instance.Get();
  return instance != nullptr && !instance->IsDestroyed() && !instance->Object().IsDestroyed() ? instance
                                                                                              : nullptr;
}
}  // namespace

void WireFeatures() {
  EnemyOutcalls& enemies = Outcalls();
  Fill(enemies.LoseScreen, [] {
    if (auto* lose = LiveInstance<LoseScreenInstance>()) lose->LoseScreen();
  });
  Fill(enemies.ShowButton, [] {
    if (auto* button = LiveInstance<SkipWaveSingleton>()) button->ShowButton();
  });
  Fill(enemies.HideButton, [] {
    if (auto* button = LiveInstance<SkipWaveSingleton>()) button->HideButton();
  });
  Fill(enemies.StartCoinAnimation, [](engine::SceneNode& at) {
    if (auto* coins = CoinAnimationView::Instance()) coins->StartAnimation(at);
  });
  (void)GetWallOutcalls();
  (void)GetSellPointOutcalls();  // NextTutorialStep: TutorialSingleton, once the guide is in the game
}

}  // namespace Client
