/*
 * Drives the settings and upgrade windows over two kinds of state: switches kept in the progress
 * store and the global time scale, held at 0 while the settings window is open. A switch flips its
 * member, applies it to label and engine, then saves it; the start reads the saved values back
 * through the same apply steps. A restart only requests the reload here and leaves the progress to
 * be written between the scenes.
 */
#include "game/shell/ViewUI.h"

#include "engine/audio/AudioService.h"
#include "engine/audio/Vibration.h"
#include "engine/core/Time.h"
#include "engine/scene/SceneManager.h"
#include "game/frame/FeatureCalls.h"
#include "game/frame/Require.h"
#include "game/frame/SavedKeys.h"

namespace Client {

namespace {
void ShowSwitch(const engine::Ref<engine::Text>& label, bool on) {
  if (engine::Text* text = label.Get()) text->SetText(on ? "ON" : "OFF");
}
}  // namespace

void ViewUI::OnStart() {
  if (!isSettingShadow) return;
  engine::Text& label = Require(shadowText, "ViewUI.shadowText");
  engine::Light& sun = Require(light, "ViewUI.light");
  m_isShadowActive = IsSavedFlagSet(engine::Store(), kIsShadowKey);
  ShowShadowState(label, sun);
  // Unlike the shadows flag, these two count an absent key as on, so a first run has sound and
  // vibration.
  m_isSoundActive = IsSavedFlagSetOrAbsent(engine::Store(), kIsSoundKey);
  m_isVibrationActive = IsSavedFlagSetOrAbsent(engine::Store(), kIsVibrationKey);
  ApplySound();
  ApplyVibration();
}

// The label is required before the flip, so without it neither the member, the audio service nor
// the store changes. From on, one press shows OFF, disables the audio and saves 0.
void ViewUI::ChangeSound() {
  Require(soundText, "ViewUI.soundText");
  m_isSoundActive = !m_isSoundActive;
  ApplySound();
  engine::Store().SetInt(kIsSoundKey, m_isSoundActive ? 1 : 0);
}

void ViewUI::ChangeVibration() {
  Require(vibrationText, "ViewUI.vibrationText");
  m_isVibrationActive = !m_isVibrationActive;
  ApplyVibration();
  engine::Store().SetInt(kIsVibrationKey, m_isVibrationActive ? 1 : 0);
}

void ViewUI::ApplySound() const {
  ShowSwitch(soundText, m_isSoundActive);
  engine::Audio().SetEnabled(m_isSoundActive);
}

void ViewUI::ApplyVibration() const {
  ShowSwitch(vibrationText, m_isVibrationActive);
  engine::Vibration().SetEnabled(m_isVibrationActive);
}

// If something sets the scale to 0.5 during the pause, 0.5 becomes the scale to restore and 0 is
// put back. A scale still at 0 is left alone: storing it would make the close restore a frozen
// game.
void ViewUI::OnUpdate() {
  if (!m_paused) return;
  engine::Time& time = engine::GetTime();
  if (time.timeScale == 0.0f) return;
  m_scaleBeforePause = time.timeScale;
  time.timeScale = 0.0f;
}

void ViewUI::OpenSettings() {
  HideWindow(false);
  // When already paused the scale is 0, and saving it would lose the one to restore.
  if (m_paused) return;
  engine::Time& time = engine::GetTime();
  m_scaleBeforePause = time.timeScale;
  time.timeScale = 0.0f;
  m_paused = true;
}

void ViewUI::CloseSettings() {
  HideWindow(true);
  if (engine::SceneObject* question = restartQuestion.Get()) question->SetActive(false);
  Unpause();
}

// The flag makes a second call do nothing and stops OnUpdate from setting the scale back to 0.
void ViewUI::Unpause() {
  if (!m_paused) return;
  m_paused = false;
  engine::GetTime().timeScale = m_scaleBeforePause;
}

void ViewUI::AskRestart() {
  if (engine::SceneObject* question = restartQuestion.Get()) {
    question->SetActive(true);
    return;
  }
  Restart();
}

void ViewUI::ConfirmRestart() {
  // The new scene starts at the speed the run had (the lose screen's own start sets it to 1).
  Unpause();
  Restart();
}

void ViewUI::CancelRestart() {
  if (engine::SceneObject* question = restartQuestion.Get()) question->SetActive(false);
}

void ViewUI::HideWindow(bool isHide) { Require(settingWindow, "ViewUI.settingWindow").SetActive(!isHide); }

// Despite the name, true opens the window and false closes it; the UpgradeShow call goes out in
// both cases.
void ViewUI::CloseSelectUpgrade(bool isShow) {
  Require(SelectUpgradeWindow, "ViewUI.SelectUpgradeWindow").SetActive(isShow);
  Call(&FeatureCalls::UpgradeShow);
}

void ViewUI::ChangeShadow() {
  // Both first: a missing one leaves the setting as it was, not half switched.
  engine::Text& label = Require(shadowText, "ViewUI.shadowText");
  engine::Light& sun = Require(light, "ViewUI.light");
  m_isShadowActive = !m_isShadowActive;
  ShowShadowState(label, sun);
  engine::Store().SetInt(kIsShadowKey, m_isShadowActive ? 1 : 0);
}

void ViewUI::ShowShadowState(engine::Text& label, engine::Light& sun) const {
  label.SetText(m_isShadowActive ? "ON" : "OFF");
  sun.SetShadows(m_isShadowActive);
}

// Wave 1 is written for both kinds of restart; only a full one goes on to money and levels. The
// loop includes its last id, so 16 means 17 ids are reset.
void ViewUI::WriteRestartProgress(engine::ProgressStore& store, bool clearAll) {
  store.SetInt(kCurrentWaveKey, 1);
  if (!clearAll) return;
  store.SetInt(kCurrentMoneyKey, 0);
  for (int id = 0; id <= kLastClearedUpgradeId; ++id)
    store.SetInt(UpgradeKey(id), 0);
}

// The callback holds a copy of ClearAllSetting and calls a static method, so it needs nothing from
// this object, which goes with the old scene before the callback runs.
void ViewUI::Restart() {
  engine::SceneManager& scenes = Require(engine::SceneManager::Current(), "the scene manager");
  scenes.RequestReload();
  // Written once this scene is gone: a kill paid or a wave ended later in this frame (the pass runs
  // after the buttons) must not outlive the restart.
  scenes.BeforeNextLoad([clearAll = ClearAllSetting] { WriteRestartProgress(engine::Store(), clearAll); });
}

// HideWindow and CloseSelectUpgrade are not listed because they take an argument; buttons reach
// them through the argument-free methods.
BG_REGISTER(ViewUI, t.Field("settingWindow", &ViewUI::settingWindow)
                        .Field("SelectUpgradeWindow", &ViewUI::SelectUpgradeWindow)
                        .Field("shadowText", &ViewUI::shadowText)
                        .Field("light", &ViewUI::light)
                        .Field("soundText", &ViewUI::soundText)
                        .Field("vibrationText", &ViewUI::vibrationText)
                        .Field("isSettingShadow", &ViewUI::isSettingShadow)
                        .Field("ClearAllSetting", &ViewUI::ClearAllSetting)
                        .Field("restartQuestion", &ViewUI::restartQuestion)
                        .Method("OpenSettings", &ViewUI::OpenSettings)
                        .Method("CloseSettings", &ViewUI::CloseSettings)
                        .Method("OpenSelectUpgrade", &ViewUI::OpenSelectUpgrade)
                        .Method("HideSelectUpgrade", &ViewUI::HideSelectUpgrade)
                        .Method("ChangeShadow", &ViewUI::ChangeShadow)
                        .Method("ChangeSound", &ViewUI::ChangeSound)
                        .Method("ChangeVibration", &ViewUI::ChangeVibration)
                        .Method("Restart", &ViewUI::Restart)
                        .Method("AskRestart", &ViewUI::AskRestart)
                        .Method("ConfirmRestart", &ViewUI::ConfirmRestart)
                        .Method("CancelRestart", &ViewUI::CancelRestart));

}  // namespace Client
