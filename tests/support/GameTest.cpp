#include "support/GameTest.h"

#include "ecs/Ecs.h"
#include "engine/analytics/AnalyticsClient.h"
#include "engine/analytics/SocialSdk.h"
#include "engine/assets/Assets.h"
#include "engine/audio/AudioService.h"
#include "engine/audio/Vibration.h"
#include "engine/core/AppVisibility.h"
#include "engine/core/Errors.h"
#include "engine/core/Handle.h"
#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/store/ProgressStore.h"
#include "engine/ui/KeyboardStick.h"
#include "game/frame/FeatureCalls.h"

namespace testsupport {

namespace {
void ResetGlobals() {
  // Shown again first: a visibility listener may still restore a time scale, which the reset below undoes.
  engine::SetAppVisible(true);
  engine::SetSocialSdk(nullptr);
  engine::SetAnalytics(nullptr);
  engine::SetAudio(nullptr);
  engine::Vibration().Reset();
  engine::GetTime() = engine::Time{};
  engine::GetScreen() = engine::Screen{};
  engine::KeyboardStick() = engine::Vec2(0.0f);
  engine::SetStore(engine::MakeMemoryStore());
  engine::ResetRuntimeErrors();
  engine::SetRuntimeErrorHook(nullptr);
  ecs::PublishWorld(nullptr);
  engine::Assets::Instance().Clear();
  // A test's watchers in the feature call table must not outlive the test (they capture it).
  Client::ResetCalls();
}
}  // namespace

void GameTest::SetUp() {
  ResetGlobals();
  engine::SetLogToStderr(false);
  m_sink = engine::AddLogSink([this](engine::LogLevel, std::string_view line) { m_log.emplace_back(line); });
  m_liveAtStart = engine::Handled::LiveCount();
}

void GameTest::TearDown() {
  engine::RemoveLogSink(m_sink);
  engine::SetLogToStderr(true);
}

// After the derived fixture's members are gone, so whatever a fixture holds counts as released.
GameTest::~GameTest() {
  ecs::PublishWorld(nullptr);
  // Templates are cached by the asset store; they are released here so only the test's own
  // leftovers count.
  engine::Assets::Instance().Clear();
  if (m_checkHandles) {
    EXPECT_EQ(engine::Handled::LiveCount(), m_liveAtStart) << "objects, nodes or components left alive";
  }
  ResetGlobals();
}

bool GameTest::LogHas(std::string_view text) const { return LogCount(text) > 0; }

int GameTest::LogCount(std::string_view text) const {
  int n = 0;
  for (const std::string& line : m_log)
    if (line.find(text) != std::string::npos) ++n;
  return n;
}

}  // namespace testsupport
