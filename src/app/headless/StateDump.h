// The headless runner's state dump:
//   {"frame": N, "time": T, "errors": N,
//    "objects": {"PATH": {"active": true, "position": [x, y, z], "euler": [x, y, z]}, ...},
//    "labels": {"PATH": "text", ...}, "store": {"KEY": INT, ...},
//    "player": {"position": [x, y, z], "euler": [x, y, z], "health": H, "isDead": false,
//               "bricks": N, "capacity": M},
//    "counts": {"TEMPLATE": N, ...},
//    "stats": {"maxBricks": [N], "miningSpeed": [S], "fields": [[lines, perLine]], "moneyForSale": [N],
//              "walls": [[health, max, courses]], "turrets": [[damage, interval]]},
//    "sounds": {"EFFECT": N, ...}, "vibrations": N, "hash": "16 hex digits"}
// "active" is active in the hierarchy; positions are world positions, euler world angles in degrees;
// "counts" are the live objects cloned from each template (clones of clones included); "sounds" the
// effects started since the program began, by name, and "vibrations" the pulses given; "hash" is the
// state digest of StateHash.h.
#pragma once

#include <string>

#include "engine/assets/Json.h"
#include "engine/scene/Scene.h"

namespace headless {

engine::Json BuildStateDump(engine::Scene& scene);
bool WriteStateDump(const std::string& path, engine::Scene& scene);

}  // namespace headless
