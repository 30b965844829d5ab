// The single wave state. The wave number lives in the progress store, which every caller passes in
// (systems declare it as an injected field): CurrentWave reads and writes it, and every write also counts one
// more advance under "MaxLevelCompliete". The wave table is the authored Config; the setting in force and the
// wave's size are looked up on every call, so they always follow the stored wave number of that moment.
#pragma once

#include <string>

#include "engine/assets/FieldTraits.h"
#include "engine/assets/TypeRegistry.h"
#include "engine/ui/UiElements.h"
#include "game/frame/ComponentProvider.h"
#include "game/frame/config/MainConfigWave.h"

namespace engine {
class ProgressStore;
}

namespace Client {

class WaveComponent {
  BG_RECORD(WaveComponent)
  /// "Wave " and the number, or "BOSS".
  engine::Ref<engine::Text> CurrentWaveText;
  /// Fill = share of the wave's enemies killed.
  engine::Ref<engine::Image> Progressbar;
  /// Ordinary enemies spawned in this wave.
  int SpawnEnemy = 0;
  /// Enemies of this wave not yet killed (-1 after a boss).
  int NotKillEnemy = 0;
  /// While set, clearing and spawning are suspended.
  bool IsLose = false;
  bool IsBossSpawn = false;
  /// The wave is cleared and the break runs.
  bool WaveCompliete = false;
  /// Spawning waits until the game is started.
  bool GameIsNotStart = false;

 private:
  engine::AssetRef<MainConfigWave> m_config;

 public:
  /// Spawning waits until the tutorial wall is repaired.
  bool IsFixWallTutorial = false;

  /// The saved wave number, read as every rule reads it (SavedWave): a stored value below 1 reads as 1,
  /// since waves count from 1 and a 0 or negative number would make every wave a boss wave or none.
  int GetCurrentWave(const engine::ProgressStore& store) const;
  /// Stores the wave number, then adds 1 to "MaxLevelCompliete", whatever the value written.
  void SetCurrentWave(engine::ProgressStore& store, int value);

  /// The wave table. Throws std::runtime_error when none was set (the provider refuses that at load).
  const MainConfigWave& GetConfigWave() const;
  void SetConfigWave(engine::AssetRef<MainConfigWave> config) { m_config = std::move(config); }
  bool HasConfigWave() const { return static_cast<bool>(m_config); }

  /// Index in Settings of the setting in force for the stored wave: walking from the first entry,
  /// the first whose successor starts above the wave number (compared as floats), else the last.
  /// The first entry's own start is never consulted. 0 when Settings is empty.
  int GetCurrentConfigID(const engine::ProgressStore& store) const;
  /// The size of the current wave: the Count of every EnemyTypes entry of the setting in force.
  /// Throws std::runtime_error when Settings is empty.
  int GetMaxEnemy(const engine::ProgressStore& store) const;
  /// Share of the current wave already killed, in [0, 1]: the progress bar's fill and the progress
  /// reported for a lost wave. A wave of no enemies counts as cleared (1), and the boss kill that
  /// takes NotKillEnemy below 0 still reads 1.
  float GetKilledShare(const engine::ProgressStore& store) const;

  /// "BOSS" for waves 9, 19, 29, ...; otherwise "Wave " and the number.
  static std::string WaveLabel(int wave);
  /// Waves 9, 19, 29, ... end with a boss.
  static bool IsBossWave(int wave) { return wave % 10 == 9; }
};

class WaveComponentProvider : public Provider<WaveComponent> {
  BG_COMPONENT(WaveComponentProvider, Provider<WaveComponent>)
};

}  // namespace Client
