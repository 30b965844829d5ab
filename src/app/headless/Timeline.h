// The run's timeline: one JSON line every few simulated seconds, and one at the end of every wave, with
// what a long run must keep in bounds (live handles, live clones per template, resident memory) and
// what the balance report plots (wave, money, the lowest wall, deaths and upgrades so far).
//   {"t": 60.0, "at": "sample", "wave": 3, "money": 41, "lowestWall": 85, "deaths": 0, "upgrades": 2,
//    "handles": 5123, "rssKiB": 48212, "counts": {"Brick": 4, "EnemyBase": 3}}
// "at" is "wave" on the line written as a wave ends (its "wave" is the one that just began).
// "lowestWall" is null while no scene runs (the frame a lost run reloads).
#pragma once

#include <cstdio>

#include "engine/scene/SceneManager.h"

namespace headless {

class Timeline {
 public:
  /// Writes to `out` (left open; flushed after every line) every `everySeconds` of game time.
  Timeline(FILE* out, double everySeconds) : m_out(out), m_every(everySeconds) {}
  /// Call after every frame with the game time since the run began.
  void AfterFrame(engine::SceneManager& scenes, double time);

 private:
  void Write(engine::Scene& scene, double time, const char* at, int wave);

  FILE* m_out;
  double m_every;
  double m_next = 0.0;
  int m_wave = -1;
  int m_deaths = 0;
  int m_upgrades = 0;
  bool m_wasDead = false;
};

/// Resident memory of this process in KiB (/proc/self/statm), 0 where it cannot be read.
long ResidentKiB();

}  // namespace headless
