// Every key the game keeps in the progress store. The spellings are read back by earlier installs
// of the game: never change them.
#pragma once

#include <algorithm>
#include <limits>
#include <string>
#include <string_view>

#include "engine/math/Format.h"
#include "engine/store/ProgressStore.h"

namespace Client {

/// Money balance; default 0.
inline constexpr std::string_view kCurrentMoneyKey = "CurrentMoney";
/// Number of the wave being played, from 1; default 1.
inline constexpr std::string_view kCurrentWaveKey = "CurrentWave";
/// How often the wave number was advanced over the life of the install; default 0; never reset.
inline constexpr std::string_view kMaxLevelComplieteKey = "MaxLevelCompliete";
/// Prefix of an upgrade's saved level; see UpgradeKey.
inline constexpr std::string_view kUpgradeValueIdPrefix = "UpgradeValueId_";
/// 1 once the wall-repair tutorial is done; default 0.
inline constexpr std::string_view kIsWallTutorialComplieteKey = "IsWallTutorialCompliete";
/// 1 once the guided tutorial is finished; default 0.
inline constexpr std::string_view kTutorialComplieteKey = "TutorialCompliete";
/// 1 when shadows are on; default 0.
inline constexpr std::string_view kIsShadowKey = "IsShadow";
/// 0 when sound is off; default on.
inline constexpr std::string_view kIsSoundKey = "IsSound";
/// 0 when vibration is off; default on.
inline constexpr std::string_view kIsVibrationKey = "IsVibration";

/// A saved flag is set when its key holds anything but 0: the game writes 0 and 1, and any other value
/// (an older build's, a damaged store's) must not leave a flag both unset and not-unset.
inline bool IsSavedFlagSet(const engine::ProgressStore& store, std::string_view key) {
  return store.GetInt(key, 0) != 0;
}

/// The same for a flag that is on until the player turns it off: an absent key reads as set.
inline bool IsSavedFlagSetOrAbsent(const engine::ProgressStore& store, std::string_view key) {
  return store.GetInt(key, 1) != 0;
}

/// The wave number as every rule reads it (the wave label, spawning, the wall tutorial, the scenery,
/// the lose screen, the reports): "CurrentWave", default 1, a stored value below 1 read as 1 and the
/// top one read one below the largest integer, so the number after it, which a wave's end stores and
/// a loss reports, still fits and names the same wave.
inline int SavedWave(const engine::ProgressStore& store) {
  return std::clamp(store.GetInt(kCurrentWaveKey, 1), 1, std::numeric_limits<int>::max() - 1);
}

/// The saved-level key of the upgrade with this UpgradeId: "UpgradeValueId_7" for 7 (plain decimal).
inline std::string UpgradeKey(int upgradeId) {
  return std::string(kUpgradeValueIdPrefix) + engine::ToString(upgradeId);
}

}  // namespace Client
