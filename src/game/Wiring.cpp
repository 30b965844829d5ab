/*
 * Connects the slots of the shared FeatureCalls table to the scripts that carry the calls out.
 * WireFeatures visits the slots, and Fill stores a lambda in each one that is still empty. The
 * lambdas capture nothing and look their target up through Live when they are called, so wiring
 * needs no target to exist yet, and a call made while Live yields null does nothing.
 */
#include "game/Wiring.h"

#include "game/bricks/CoinAnimationView.h"
#include "game/enemies/LoseScreenInstance.h"
#include "game/enemies/SkipWaveSingleton.h"
#include "game/frame/FeatureCalls.h"
#include "game/frame/SingleInstance.h"
#include "game/shell/SDKManager.h"
#include "game/shell/TutorialSingleton.h"

namespace Client {

namespace {
template <class Slot, class Fn>
void Fill(Slot& slot, Fn fn) {
  // Running WireFeatures again changes nothing in slots already set. Slot must test false while
  // empty and accept the lambda by assignment.
  if (!slot) slot = fn;
}
}  // namespace

void WireFeatures() {
  FeatureCalls& calls = Calls();
  Fill(calls.LevelStart, [](int currentLevel) {
    if (SDKManager* sdk = Live<SDKManager>()) sdk->LevelStart(currentLevel);
  });
  Fill(calls.LevelFinish, [](int currentLevel, bool isComplete, float share) {
    if (SDKManager* sdk = Live<SDKManager>()) sdk->LevelFinish(currentLevel, isComplete, share);
  });
  Fill(calls.TutorialStep, [](int stepID, std::string_view stepName) {
    if (SDKManager* sdk = Live<SDKManager>()) sdk->TutorialStep(stepID, stepName);
  });
  Fill(calls.NextTutorialStep, [](int stepID, int arrowID, std::string_view stepName, bool isFinish) {
    if (TutorialSingleton* guide = Live<TutorialSingleton>())
      guide->NextTutorialStep(stepID, arrowID, stepName, isFinish);
  });
  Fill(calls.ShowButton, [] {
    if (auto* button = Live<SkipWaveSingleton>()) button->ShowButton();
  });
  Fill(calls.HideButton, [] {
    if (auto* button = Live<SkipWaveSingleton>()) button->HideButton();
  });
  Fill(calls.UpgradeHide, [] {
    if (auto* button = Live<SkipWaveSingleton>()) button->UpgradeHide();
  });
  Fill(calls.UpgradeShow, [] {
    if (auto* button = Live<SkipWaveSingleton>()) button->UpgradeShow();
  });
  Fill(calls.LoseScreen, [] {
    if (auto* lose = Live<LoseScreenInstance>()) lose->LoseScreen();
  });
  // The node is passed by reference and not kept here, so it need only outlive the call.
  Fill(calls.StartAnimation, [](engine::SceneNode& at) {
    if (auto* coins = Live<CoinAnimationView>()) coins->StartAnimation(at);
  });
  Fill(calls.UpgradeAnimation, [](engine::SceneNode& pad) {
    if (auto* coins = Live<CoinAnimationView>()) coins->UpgradeAnimation(pad);
  });
}

}  // namespace Client
