#include "game/Wiring.h"

#include "game/enemies/EnemyOutcalls.h"
#include "game/enemies/LoseScreenInstance.h"
#include "game/enemies/SkipWaveSingleton.h"
#include "game/shell/ShellOutcalls.h"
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
  Fill(GetShellOutcalls().UpgradeShow, [] {
    if (auto* button = LiveInstance<SkipWaveSingleton>()) button->UpgradeShow();
  });
  (void)GetWallOutcalls();
}

}  // namespace Client
