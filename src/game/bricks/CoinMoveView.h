// One coin of the coin effect, on the coin template. It flies once and then destroys its object.
#pragma once

#include <functional>

#include "engine/math/Types.h"
#include "engine/scene/Script.h"

namespace Client {

class CoinMoveView : public engine::Script {
  BG_COMPONENT(CoinMoveView, engine::Script)

 public:
  /// Seconds an earning coin flies.
  float timeToMove = 0.6f;
  /// How far a coin scatters from its spawn point before it flies, in canvas units.
  float spawnOffset = 100.0f;

  /// Earning flight, in the local space of the coin's parent (the money icon): from where the coin is,
  /// out to a random point within spawnOffset of `spawnPoint`, then in to the icon's origin, straight,
  /// over timeToMove, linear. The flight always ends on the icon: `target` does not enter into it.
  /// `onLanded` (may be empty) runs when the coin arrives, just before it is destroyed.
  void StartMove(engine::Vec2 spawnPoint, engine::Vec2 target, std::function<void()> onLanded = {});
  /// Spending flight, in world (screen) space: out to a random point within half of spawnOffset of
  /// `spawnPoint`, then to `target`, straight, over `time`, linear.
  void StartMove(engine::Vec2 spawnPoint, engine::Vec2 target, float time);
};

}  // namespace Client
