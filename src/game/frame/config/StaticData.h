// The game's root configuration asset, referenced by the startup script and injected into the
// systems that need global tuning.
#pragma once

#include <string>

#include "engine/assets/FieldTraits.h"
#include "engine/assets/TypeRegistry.h"
#include "game/frame/config/WeaponValueConfig.h"

namespace Client {

struct StaticData {
  BG_RECORD(StaticData)
  /// The turret upgrade steps the upgrade systems apply.
  engine::AssetRef<Client::WeaponValueConfig> WeaponValueConfig;
  /// Where analytics batches are posted (https://, or http:// to this machine); "" keeps them on
  /// the device.
  std::string AnalyticsEndpoint;
};

}  // namespace Client
