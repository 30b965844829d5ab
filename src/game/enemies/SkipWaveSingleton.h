// The START / skip-wave button. At the start of a scene it starts the game (enemies wait for it), and
// in the pause between waves it ends the pause at once. It slides in from the right edge of the screen
// when it may be used and out when not, and steps further aside while the turret upgrade window is open.
// A player still in the wall tutorial never sees it at the start: that game starts when the tutorial
// wall is repaired.
#pragma once

#include <string>

#include "engine/scene/Script.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiElements.h"

namespace Client {

class SkipWaveSingleton : public engine::Script {
  BG_COMPONENT(SkipWaveSingleton, engine::Script)

 public:
  /// Anchored x of the button shown and hidden (the button is anchored to the right edge, so 400
  /// puts it wholly off the screen), and pushed aside for the upgrade window.
  static constexpr float kShownX = 0.0f;
  static constexpr float kHiddenX = 400.0f;
  static constexpr float kAsideX = 450.0f;
  static constexpr float kSlideSeconds = 0.5f;

  /// The live instance (none once its object is destroyed, e.g. with the previous scene).
  static engine::Ref<SkipWaveSingleton> Instance;

  /// The button's caption: startText until the game runs, skipText after (optional).
  engine::Ref<engine::Text> Label;
  std::string startText = "START";
  std::string skipText = "SKIP";

  void OnStart() override;

  /// Slides the button in (once: a shown button stays put and logs nothing).
  void ShowButton();
  /// Slides it out.
  void HideButton();
  /// The button's press: starts the game if it has not started yet, otherwise ends the pause.
  void ClickButton();
  /// Pushes a shown button aside for the turret upgrade window, and brings it back.
  void UpgradeHide();
  void UpgradeShow();

  bool IsShowButton() const { return m_isShowButton; }
  bool IsStartGame() const { return m_isStartGame; }

 private:
  /// The wave state's flag: true until this button or the finished wall tutorial starts the game.
  static bool GameIsNotStarted();

  bool m_isStartGame = false;
  bool m_isShowButton = false;
  bool m_upgradeHide = false;
  engine::Ref<engine::RectTransform> m_rectTransform;
};

}  // namespace Client
