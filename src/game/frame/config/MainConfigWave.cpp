/*
 * Ties the wave table's enums and records to the names used in authored assets, and attaches the
 * checks that run on loaded values. The checks are split by scope: an enemy entry tests its own
 * count, a wave row tests the sum of its entries and its sides, and the table tests that it has a
 * row.
 */
#include "game/frame/config/MainConfigWave.h"

#include <cstdint>
#include <limits>

#include "engine/assets/LoadContext.h"

namespace Client {

// These numbers must match the enumerators in the header, because the values index the spawn
// component's lists.
BG_REGISTER_ENUM(EnemyTypes, {"Base", 0}, {"Small", 1}, {"Big", 2});
BG_REGISTER_ENUM(SpawnSides, {"Top", 0}, {"Right", 1}, {"Bottom", 2}, {"Left", 3});

BG_REGISTER_RECORD(EnemyConfig, t.Field("Type", &EnemyConfig::Type)
                                    .Field("Count", &EnemyConfig::Count)
                                    .Validate([](const EnemyConfig& c, engine::LoadContext& ctx) {
                                      // Zero passes here: a row with counts 0 and 5 is valid,
                                      // since only the row's total must reach 1.
                                      if (c.Count < 0)
                                        ctx.FailAt("Count", "an enemy count may not be negative");
                                    }));

// A wave without enemies would count as cleared at once and leave its progress bar at 0 / 0, and a
// spawn with no side to draw from has nowhere to go: both are refused here rather than at play.
BG_REGISTER_RECORD(
    WaveSetting,
    t.Field("StartWaveIndex", &WaveSetting::StartWaveIndex)
        .Field("MultipleMoveSpeedEnemy", &WaveSetting::MultipleMoveSpeedEnemy)
        .Field("MultipleAttackSpeedEnemy", &WaveSetting::MultipleAttackSpeedEnemy)
        .Field("MultipleAttackPowerEnemy", &WaveSetting::MultipleAttackPowerEnemy)
        .Field("MultipleHealthEnemy", &WaveSetting::MultipleHealthEnemy)
        .Field("EnemyTypes", &WaveSetting::EnemyTypes)
        .Field("SpawnSides", &WaveSetting::SpawnSides)
        .Field("SpawnInterval", &WaveSetting::SpawnInterval)
        .Validate([](const WaveSetting& w, engine::LoadContext& ctx) {
          // Summed in 64 bits so the total cannot wrap before the range test: two counts of
          // 2000000000 give 4000000000, which is then refused.
          int64_t total = 0;
          for (const EnemyConfig& e : w.EnemyTypes)
            total += e.Count;
          if (total < 1)
            ctx.FailAt("EnemyTypes", "a wave setting needs at least one enemy (the counts add up to 0)");
          // The bound itself is accepted, so a total of 2147483647 still loads.
          if (total > std::numeric_limits<int32_t>::max())
            ctx.FailAt("EnemyTypes",
                       "the enemy counts of a wave setting add up to more than a 32-bit integer holds");
          if (w.SpawnSides.empty()) ctx.FailAt("SpawnSides", "a wave setting needs at least one spawn side");
        }));

BG_REGISTER_RECORD(MainConfigWave, t.Field("Settings", &MainConfigWave::Settings)
                                       .Validate([](const MainConfigWave& c, engine::LoadContext& ctx) {
                                         if (c.Settings.empty())
                                           ctx.FailAt("Settings",
                                                      "Settings must hold at least one wave setting");
                                       }));

}  // namespace Client
