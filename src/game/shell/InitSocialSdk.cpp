#include "game/shell/InitSocialSdk.h"

#include "engine/analytics/SocialSdk.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace Client {
namespace {

// The pause the visibility callback made: whether it holds, and the scale it replaced.
struct VisibilityPause {
  bool paused = false;
  float scaleBefore = 1.0f;
};

VisibilityPause& Pause() {
  static VisibilityPause pause;
  return pause;
}

}  // namespace

void InitSocialSdk::OnVisibilityChanged(bool shown) {
  engine::Time& time = engine::GetTime();
  VisibilityPause& pause = Pause();
  if (!shown) {
    // A second "hidden" must not record our own 0 as the scale to come back to.
    if (!pause.paused) {
      pause.paused = true;
      pause.scaleBefore = time.timeScale;
    }
    time.timeScale = 0.0f;
    return;
  }
  if (!pause.paused) return;
  pause.paused = false;
  // Something that set a scale of its own while the game was hidden (a restart) keeps it.
  if (time.timeScale == 0.0f) time.timeScale = pause.scaleBefore;
}

void InitSocialSdk::OnCreate() {
  engine::SocialSdk& sdk = engine::Social();
  if (sdk.IsInitialized()) {
    sdk.ActivateApp();
    return;
  }
  // The callbacks reach the SDK through Social(), never through this script: they may run after it is gone.
  sdk.Initialize(
      [] {
        engine::SocialSdk& current = engine::Social();
        if (current.IsInitialized()) {
          current.ActivateApp();
        } else {
          engine::LogWarning("InitSocialSdk: initialising the social SDK failed");
        }
      },
      &InitSocialSdk::OnVisibilityChanged);
}

BG_REGISTER(InitSocialSdk);

}  // namespace Client
