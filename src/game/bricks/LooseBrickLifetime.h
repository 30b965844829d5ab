// A brick that lies loose where no field keeps it (the rock's drop, shed beside a character whose
// backpack is full). Nobody counts such bricks, so without an end they would pile up for good: each
// one shrinks away `lifetime` seconds after it appeared, and at most `maxLying` lie within
// `spotRadius` of each other: a new one beyond that sends the oldest of them off at once.
// A shrinking brick can no longer be picked up (its colliders are off) and goes when it has shrunk.
#pragma once

#include "engine/scene/Script.h"
#include "engine/timer/TimerFacility.h"

namespace Client {

class LooseBrickLifetime : public engine::Script {
  BG_COMPONENT(LooseBrickLifetime, engine::Script)

 public:
  /// Seconds on the ground before it shrinks away.
  float lifetime = 8.0f;
  /// Seconds of the shrink.
  float shrinkTime = 0.4f;
  /// Loose bricks of this kind that may lie at one spot at once.
  int maxLying = 4;
  /// How close two of them lie to count as one spot (world units, on the ground).
  float spotRadius = 3.0f;

  void OnStart() override;
  /// Starts the shrink (once); the object is destroyed when it ends.
  void ShrinkAway();
  /// On the ground and not yet shrinking.
  bool IsLying() const { return HasStarted() && !m_shrinking && !IsDestroyed(); }

 private:
  bool m_shrinking = false;
  engine::TimerHandle m_timer;
};

}  // namespace Client
