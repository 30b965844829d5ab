// The game's sound effects and vibration pulses, by name. Views play them through engine::Audio(),
// systems through the engine::AudioService they declare; DefineSounds makes them, once per process.
#pragma once

#include <string_view>

#include "engine/audio/AudioService.h"

namespace Client::Sfx {

inline constexpr std::string_view kBrickPickup = "brickPickup";
inline constexpr std::string_view kMiningBlow = "miningBlow";
inline constexpr std::string_view kBrickHandOver = "brickHandOver";
inline constexpr std::string_view kCoin = "coin";
inline constexpr std::string_view kPurchase = "purchase";
inline constexpr std::string_view kWallHit = "wallHit";
inline constexpr std::string_view kWallRepaired = "wallRepaired";
inline constexpr std::string_view kWallDown = "wallDown";
inline constexpr std::string_view kTurretShot = "turretShot";
inline constexpr std::string_view kEnemyHit = "enemyHit";
inline constexpr std::string_view kEnemyDeath = "enemyDeath";
inline constexpr std::string_view kWaveStart = "waveStart";
inline constexpr std::string_view kBossWave = "bossWave";
inline constexpr std::string_view kCharacterHit = "characterHit";
inline constexpr std::string_view kLose = "lose";
/// Every effect, in the order DefineSounds makes them.
inline constexpr std::string_view kAll[] = {
    kBrickPickup, kMiningBlow, kBrickHandOver, kCoin,      kPurchase, kWallHit,      kWallRepaired, kWallDown,
    kTurretShot,  kEnemyHit,   kEnemyDeath,    kWaveStart, kBossWave, kCharacterHit, kLose};

/// Vibration: a tap when the character is hit, a longer one when the run is lost, and short ticks for
/// a sale, a purchase, a wall that falls and a boss wave.
inline constexpr int kCharacterHitPulseMs = 40;
inline constexpr int kLosePulseMs = 250;
inline constexpr int kSalePulseMs = 12;
inline constexpr int kPurchasePulseMs = 18;
inline constexpr int kWallDownPulseMs = 25;
inline constexpr int kBossWavePulseMs = 25;

/// Synthesises every effect above into `audio`, unless it has them already.
void DefineSounds(engine::AudioService& audio);

}  // namespace Client::Sfx
