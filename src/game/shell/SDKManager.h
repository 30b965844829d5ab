// The one scene script that reports the game's progress to analytics: level starts, level finishes
// and tutorial steps. Callers reach the live instance through `Instance` (the rules through
// FeatureCalls, wired to it when the scene starts). Each event is sent at most once per
// level or step within a scene load, and only for a level or step above the last one sent; the
// guards start again with every scene load, since nothing keeps the object across a reload.
#pragma once

#include <string_view>

#include "engine/assets/FieldTraits.h"
#include "engine/core/Handle.h"
#include "engine/scene/Script.h"
#include "game/frame/config/StaticData.h"

namespace Client {

class SDKManager : public engine::Script {
  BG_COMPONENT(SDKManager, engine::Script)

 public:
  /// The instance in use. Read it through Live<SDKManager>(): an instance destroyed with an earlier
  /// scene, or destroyed during this frame, counts as none.
  static engine::Ref<SDKManager> Instance;

  /// Optional: names the endpoint analytics batches go to (StaticData.AnalyticsEndpoint).
  engine::AssetRef<StaticData> configuration;

  /// Registers this object as Instance, or destroys it when a live one is already registered.
  void OnStart() override;
  void OnDestroy() override;

  /// Reports "level_start" for level `currentLevel`.
  void LevelStart(int currentLevel);
  /// Reports "level_finish" for level `currentLevel` − 1 (callers pass the level that follows the
  /// finished one); `completedShare` is the completed share, 0 to 1.
  void LevelFinish(int currentLevel, bool isComplete, float completedShare);
  /// Reports "tutorial" for step `stepID`.
  void TutorialStep(int stepID, std::string_view tutorialStepName);

 private:
  int m_lastStartedLevel = -10;
  int m_lastFinishedLevel = -10;
  int m_lastTutorialStep = -10;
};

}  // namespace Client
