// Starts the social SDK when the game starts and reports app activation to it. While the SDK says the
// game is hidden (its own interface covers it, the page is in the background, the window is
// minimised) the game is paused at time scale 0; when it is shown again the time scale that was in
// force before hiding comes back (the lose screen's slow motion stays slow).
#pragma once

#include "engine/scene/Script.h"

namespace Client {

class InitSocialSdk : public engine::Script {
  BG_COMPONENT(InitSocialSdk, engine::Script)

 public:
  void OnCreate() override;

  /// The SDK's visibility callback. It outlives this script (the SDK is process-wide and stays
  /// initialised across scene loads), so it keeps its state outside any scene object.
  static void OnVisibilityChanged(bool shown);
};

}  // namespace Client
