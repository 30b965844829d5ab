// The run's timeline: one JSON line every few simulated seconds, and one at the end of every wave, with
// what a long run must keep in bounds (live handles, live clones per template, resident memory) and
// what the balance report plots (wave, money, the lowest wall, deaths and upgrades so far).
//   {"t": 60.0, "at": "sample", "wave": 3, "money": 41, "lowestWall": 85, "deaths": 0, "upgrades": 2,
//    "handles": 5123, "rssKiB": 48212, "counts": {"Brick": 4, "EnemyBase": 3}}
// "at" is "wave" on the line written as a wave ends (its "wave" is the one that just began), and "loss"
// on the line written in the frame the character dies (the run is lost).
// "lowestWall" is null while no scene runs (the frame a lost run reloads).
// Counted every frame, not only at the lines: "earned" and "spent" (money gained and lost so far),
// "hits" (blows the walls took so far: drops of a wall's health) and "waveLowest" (the lowest wall
// health since the previous wave line; on a wave line, that of the wave just left, named in "left").
// "maxedLines" is the number of upgrade lines at their top level.
#pragma once

#include <cstdio>
#include <vector>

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
  void Count();

  FILE* m_out;
  double m_every;
  double m_next = 0.0;
  int m_wave = -1;
  int m_deaths = 0;
  int m_upgrades = 0;
  bool m_wasDead = false;
  int m_maxedLines = 0;
  // Frame by frame: the money and the walls' health of the last frame, and what they add up to.
  int m_money = -1;
  long long m_earned = 0;
  long long m_spent = 0;
  const void* m_wallWorld = nullptr;
  std::vector<int> m_wallHealth;
  long long m_hits = 0;
  int m_waveLowest = -1;  // none yet since the last wave line
};

/// Resident memory of this process in KiB (/proc/self/statm), 0 where it cannot be read.
long ResidentKiB();

}  // namespace headless
