// The settings shell's buttons: the settings window and the upgrade-choice window open and close,
// the shadows, sound and vibration switches (saved under "IsShadow", "IsSound", "IsVibration"; sound
// and vibration are on until switched off), and the restart, which writes the progress a new run
// starts from and loads the scene afresh. Several instances may stand in a scene, each configured by
// its flags: the settings window's restart clears money and upgrades too, the lose screen's "Try
// again" only takes the run back to wave 1.
#pragma once

#include "engine/render/Light.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Script.h"
#include "engine/store/ProgressStore.h"
#include "engine/ui/UiElements.h"

namespace Client {

class ViewUI : public engine::Script {
  BG_COMPONENT(ViewUI, engine::Script)

 public:
  /// Upgrade ids whose saved levels a full restart clears; ids above are kept.
  static constexpr int kLastClearedUpgradeId = 16;

  engine::Ref<engine::SceneObject> settingWindow;
  engine::Ref<engine::SceneObject> SelectUpgradeWindow;
  /// "ON" or "OFF" for shadows.
  engine::Ref<engine::Text> shadowText;
  /// The light whose shadows are switched.
  engine::Ref<engine::Light> light;
  /// "ON" or "OFF" for sound and for vibration (optional: a window without those switches still
  /// applies the saved settings).
  engine::Ref<engine::Text> soundText;
  engine::Ref<engine::Text> vibrationText;
  /// This instance restores the shadows, sound and vibration settings when the scene starts.
  bool isSettingShadow = false;
  /// This instance's restart also clears money and upgrade levels.
  bool ClearAllSetting = false;
  /// The question a restart asks first ("Restart? All progress will be lost.", yes / no); without
  /// one, AskRestart restarts at once.
  engine::Ref<engine::SceneObject> restartQuestion;

  void OnStart() override;
  /// While the settings window is open the game stays paused, even when something else sets the time
  /// scale meanwhile (the page shown again): that scale is the one restored on close.
  void OnUpdate() override;

  /// The settings window's active flag becomes !isHide.
  void HideWindow(bool isHide);
  /// The upgrade-choice window's active flag becomes isShow; then the skip-wave button comes back.
  void CloseSelectUpgrade(bool isShow);
  void ChangeShadow();
  /// Sound off silences what plays at once; vibration off stops the pulses.
  void ChangeSound();
  void ChangeVibration();
  /// Asks for a fresh load of the scene at the end of this frame and writes the progress of a new run
  /// (below) then, between the old scene's teardown and the new one's load, so it is the last word on
  /// the store whatever the rest of the frame pays or advances.
  void Restart();
  /// What Restart writes: wave 1 (the store key itself: the lifetime count of advances is not
  /// touched); with clearAll, money 0 and upgrade ids 0 to kLastClearedUpgradeId at level 0. The
  /// tutorial flags, the lifetime count and the shadows setting stay.
  static void WriteRestartProgress(engine::ProgressStore& store, bool clearAll);

  // What the buttons call (a button's method takes no argument).
  /// Opens the settings window and pauses the game; closing it restores the time scale that was in
  /// force (the lose screen's crawl stays a crawl).
  void OpenSettings();
  void CloseSettings();
  /// The settings window's restart: shows the question; its "Yes" restarts, its "No" closes it.
  void AskRestart();
  void ConfirmRestart();
  void CancelRestart();
  void OpenSelectUpgrade() { CloseSelectUpgrade(true); }
  void HideSelectUpgrade() { CloseSelectUpgrade(false); }

  bool IsShadowActive() const { return m_isShadowActive; }

 private:
  void ShowShadowState(engine::Text& label, engine::Light& sun) const;
  void ApplySound() const;
  void ApplyVibration() const;

  void Unpause();

  bool m_isShadowActive = false;
  bool m_isSoundActive = true;
  bool m_isVibrationActive = true;
  bool m_paused = false;
  float m_scaleBeforePause = 1.0f;
};

}  // namespace Client
