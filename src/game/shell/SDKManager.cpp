/*
 * Reports level and tutorial progress through a single registered instance. Each reporting method
 * drops a number that is not above its own last one, builds the event, raises that mark and passes
 * the event to Report, which hands it to the analytics client and logs its text. OnStart claims
 * the shared Instance and sets the endpoint, and OnDestroy gives the claim up.
 */
#include "game/shell/SDKManager.h"

#include "engine/analytics/AnalyticsClient.h"
#include "engine/core/Log.h"
#include "engine/scene/Scene.h"
#include "engine/store/ProgressStore.h"
#include "game/frame/SavedKeys.h"
#include "game/frame/SingleInstance.h"
#include "game/shell/SdkEvents.h"

namespace Client {
namespace {

void Report(const engine::AnalyticsEvent& event) {
  const std::string dump = DebugDump(event);
  engine::AnalyticsClient& client = engine::Analytics();
  client.Report(event);
  client.Send();
  // The debug dump of what was reported: in the log sinks (tests, --log files), not on the console.
  engine::LogDebug(dump);
}

int LevelCount() { return engine::Store().GetInt(kMaxLevelComplieteKey, 0); }

}  // namespace

engine::Ref<SDKManager> SDKManager::Instance;

void SDKManager::OnStart() {
  // A duplicate returns before it can replace Instance or the endpoint.
  if (Live<SDKManager>() != nullptr && Live<SDKManager>() != this) {
    if (engine::Scene* scene = GetScene()) scene->Destroy(&Object());
    return;
  }
  Instance = this;
  if (configuration) engine::Analytics().SetEndpoint(configuration->AnalyticsEndpoint);
}

void SDKManager::OnDestroy() {
  // A duplicate being destroyed must not clear the live object's registration.
  if (Instance == this) Instance = nullptr;
}

void SDKManager::LevelStart(int currentLevel) {
  if (m_lastStartedLevel >= currentLevel) return;
  const engine::AnalyticsEvent event = MakeLevelStartEvent(currentLevel, LevelCount());
  m_lastStartedLevel = currentLevel;
  Report(event);
}

void SDKManager::LevelFinish(int currentLevel, bool isComplete, float completedShare) {
  const int level = currentLevel - 1;
  // With currentLevel 4 the mark becomes 3, so a second call with 4 is dropped even if its result
  // differs.
  if (m_lastFinishedLevel >= level) return;
  const engine::AnalyticsEvent event = MakeLevelFinishEvent(level, LevelCount(), isComplete, completedShare);
  m_lastFinishedLevel = level;
  Report(event);
}

void SDKManager::TutorialStep(int stepID, std::string_view tutorialStepName) {
  if (m_lastTutorialStep >= stepID) return;
  const engine::AnalyticsEvent event = MakeTutorialEvent(stepID, tutorialStepName);
  m_lastTutorialStep = stepID;
  Report(event);
}

// Starts before EcsStartup (-1000), so systems can report from their first pass.
BG_REGISTER(SDKManager, t.Field("configuration", &SDKManager::configuration).Order(-2000));

}  // namespace Client
