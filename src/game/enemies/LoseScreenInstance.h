// The lose screen. When the character dies it is shown with the wave reached, and the game goes on
// behind it at one hundredth of its speed until the player tries again (the scene is loaded afresh).
// The slow-down is the lost run's own state: something that brings the time scale back to normal
// while the screen is up (the page being hidden and shown again) is undone at the end of that frame;
// a pause (time scale 0) is left alone.
#pragma once

#include "engine/scene/SceneObject.h"
#include "engine/scene/Script.h"
#include "engine/ui/UiElements.h"

namespace Client {

class LoseScreenInstance : public engine::Script {
  BG_COMPONENT(LoseScreenInstance, engine::Script)

 public:
  /// The time scale of a lost run.
  static constexpr float kLoseTimeScale = 0.01f;

  /// The live instance (none once its object is destroyed, e.g. with the previous scene).
  static engine::Ref<LoseScreenInstance> Instance;

  /// The lose screen; authored inactive.
  engine::Ref<engine::SceneObject> LoseScreenObject;
  /// Shows the wave reached ("Wave {0}"); optional.
  engine::Ref<engine::Text> WaveText;
  /// The screen's panel, which pops in when it is shown; optional.
  engine::Ref<engine::SceneNode> Panel;

  void OnStart() override;
  void OnLateUpdate() override;

  /// The character died: shows the screen and slows the game down.
  void LoseScreen();

  bool IsLost() const { return m_lost; }

 private:
  bool m_lost = false;
};

}  // namespace Client
