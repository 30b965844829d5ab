// The wave table: which enemies each wave brings, how strong and fast they are, where they come
// from and how quickly they follow each other. Loaded with the scene, read-only at run time.
#pragma once

#include <vector>

#include "engine/assets/TypeRegistry.h"

namespace Client {

/// Enemy kind; indexes `Enemys` of EnemySpawnComponent.
enum class EnemyTypes { Base = 0, Small = 1, Big = 2 };

/// Map side; indexes `SpawnPoint` and `WeaponsList` of EnemySpawnComponent.
enum class SpawnSides { Top = 0, Right = 1, Bottom = 2, Left = 3 };

/// How many enemies of one kind a wave has.
struct EnemyConfig {
  BG_RECORD(EnemyConfig)
  EnemyTypes Type = EnemyTypes::Base;
  int Count = 0;
};

/// One row of the wave table, in force from wave `StartWaveIndex` until the next row starts.
struct WaveSetting {
  BG_RECORD(WaveSetting)
  float StartWaveIndex = 0.0f;
  float MultipleMoveSpeedEnemy = 0.0f;
  /// Divides an enemy's attack period.
  float MultipleAttackSpeedEnemy = 0.0f;
  /// Scales an enemy's blow against the wall; also the health one blow takes from the character.
  float MultipleAttackPowerEnemy = 0.0f;
  float MultipleHealthEnemy = 1.0f;
  /// The wave's enemies; their counts add up to the wave's size.
  std::vector<EnemyConfig> EnemyTypes;
  /// Sides a spawn draws from; a side listed twice is drawn twice as often.
  std::vector<Client::SpawnSides> SpawnSides;
  /// Seconds between two spawns.
  float SpawnInterval = 0.0f;
};

/// Refused at load: no rows; a row with no side, a negative count or no enemy at all.
struct MainConfigWave {
  BG_RECORD(MainConfigWave)
  /// Rows in ascending order of StartWaveIndex.
  std::vector<WaveSetting> Settings;
};

}  // namespace Client
