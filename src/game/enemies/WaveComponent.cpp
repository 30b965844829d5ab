/*
 * Answers questions about the current wave from the number in the store and the Settings of the
 * authored table. GetKilledShare builds on GetMaxEnemy, which picks its entry through
 * GetCurrentConfigID, which reads the number through GetCurrentWave; nothing is cached, so a
 * SetCurrentWave shows in the next call of each. NotKillEnemy is not derived here: WaveSystem
 * refills it when a wave starts.
 */
#include "game/enemies/WaveComponent.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <stdexcept>

#include "engine/assets/LoadContext.h"
#include "engine/math/Format.h"
#include "engine/store/ProgressStore.h"
#include "game/frame/SavedKeys.h"

namespace Client {

int WaveComponent::GetCurrentWave(const engine::ProgressStore& store) const { return SavedWave(store); }

void WaveComponent::SetCurrentWave(engine::ProgressStore& store, int value) {
  // The wave and the count of advances are saved together or not at all.
  const engine::ProgressStore::Update update(store);
  store.SetInt(kCurrentWaveKey, value);
  // A lifetime counter: saturate rather than wrap if it ever reaches the top.
  const int64_t advances = static_cast<int64_t>(store.GetInt(kMaxLevelComplieteKey, 0)) + 1;
  // The sum is taken in 64 bits so that it can pass the 32-bit top: 2147483647 + 1 is brought back
  // to 2147483647.
  store.SetInt(kMaxLevelComplieteKey,
               static_cast<int32_t>(std::min<int64_t>(advances, std::numeric_limits<int32_t>::max())));
}

const MainConfigWave& WaveComponent::GetConfigWave() const {
  if (!m_config) throw std::runtime_error("missing reference: WaveComponent.Config");
  return *m_config;
}

int WaveComponent::GetCurrentConfigID(const engine::ProgressStore& store) const {
  const std::vector<WaveSetting>& settings = GetConfigWave().Settings;
  if (settings.empty()) return 0;
  const float wave = static_cast<float>(GetCurrentWave(store));
  size_t i = 0;
  // With starts 1, 10 and 20, wave 12 steps past 10 and stops before 20, giving index 1; wave 10
  // also gives 1, as an equal start counts as reached. The scan ends at the first later start, so
  // the entries need ascending starts.
  while (i + 1 < settings.size() && !(settings[i + 1].StartWaveIndex > wave))
    ++i;
  return static_cast<int>(i);
}

int WaveComponent::GetMaxEnemy(const engine::ProgressStore& store) const {
  const std::vector<WaveSetting>& settings = GetConfigWave().Settings;
  // GetCurrentConfigID returns 0 for an empty table, which would index past its end below, so this
  // case throws first.
  if (settings.empty()) throw std::runtime_error("WaveComponent.Config has no wave settings");
  int64_t total = 0;
  for (const EnemyConfig& e : settings[static_cast<size_t>(GetCurrentConfigID(store))].EnemyTypes)
    total += e.Count;
  // Loaded tables are checked to fit; a table built in code that does not is clamped, not wrapped.
  return static_cast<int>(
      std::clamp<int64_t>(total, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

float WaveComponent::GetKilledShare(const engine::ProgressStore& store) const {
  const int size = GetMaxEnemy(store);
  if (size <= 0) return 1.0f;
  // With 5 of 20 left this gives 0.75; -1 of 20 gives 1.05, clamped to 1. After a clear the store
  // already names the next wave, yet NotKillEnemy at 0 gives 1 whatever that wave's size.
  return std::clamp(1.0f - static_cast<float>(NotKillEnemy) / static_cast<float>(size), 0.0f, 1.0f);
}

std::string WaveComponent::WaveLabel(int wave) {
  return IsBossWave(wave) ? std::string("BOSS") : "Wave " + engine::ToString(wave);
}

BG_REGISTER_RECORD(WaveComponent, t.Field("CurrentWaveText", &WaveComponent::CurrentWaveText)
                                      .Field("Progressbar", &WaveComponent::Progressbar)
                                      .Field("SpawnEnemy", &WaveComponent::SpawnEnemy)
                                      .Field("NotKillEnemy", &WaveComponent::NotKillEnemy)
                                      .Field("IsLose", &WaveComponent::IsLose)
                                      .Field("IsBossSpawn", &WaveComponent::IsBossSpawn)
                                      .Field("WaveCompliete", &WaveComponent::WaveCompliete)
                                      .Field("GameIsNotStart", &WaveComponent::GameIsNotStart)
                                      .Field("Config", &WaveComponent::m_config)
                                      .Field("IsFixWallTutorial", &WaveComponent::IsFixWallTutorial));

// Every wave rule reads the table; a wave entity without one cannot play a single pass.
BG_REGISTER(WaveComponentProvider,
            t.Inline(static_cast<WaveComponent WaveComponentProvider::*>(&WaveComponentProvider::value))
                .Validate([](const WaveComponentProvider& p, engine::LoadContext& ctx) {
                  // Checked at load because WaveSystem::Init already calls GetMaxEnemy, which
                  // throws without a table.
                  if (!p.value.HasConfigWave())
                    ctx.Fail("WaveComponentProvider needs its Config (a MainConfigWave asset)");
                }));

}  // namespace Client
