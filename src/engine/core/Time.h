// Frame time, written by engine::Loop at the start of every frame and read by everything else.
#pragma once

namespace engine {

struct Time {
  float deltaTime = 0.0f;          ///< scaled seconds of this frame (unscaled × timeScale)
  float unscaledDeltaTime = 0.0f;  ///< real seconds of this frame, after the clamp
  float time = 0.0f;               ///< scaled seconds since the scene loaded
  float unscaledTime = 0.0f;
  float timeScale = 1.0f;            ///< global time scale; 0 stops scaled time (and fixed steps)
  float fixedDeltaTime = 0.02f;      ///< seconds per fixed (physics) step
  float maxDeltaTime = 1.0f / 3.0f;  ///< a longer frame counts as this long (no spiral after a stall)
  int maxFixedStepsPerFrame = 8;
  int targetFrameRate = -1;  ///< requested by the game; front ends pace to it (-1: display rate)
  long long frameCount = 0;
  bool inFixedStep = false;  ///< true while fixed-step callbacks run (deltaTime reads fixedDeltaTime)
};

/// The process-wide time record.
Time& GetTime();

}  // namespace engine
