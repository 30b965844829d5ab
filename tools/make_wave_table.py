#!/usr/bin/env python3
"""Writes assets/config/MainConfigWave.json, the wave table, from the curve below, and prints how
hard each wave is for a steadily upgraded turret (python3 tools/make_wave_table.py --report).

One row per wave for waves 1-40; the last row also covers every wave after 40. Waves 9, 19, 29, ...
end with a boss (it comes in the pause after the wave, with the next wave's multipliers), so their
own crowd is lighter.

The curve (tools/balance measures what it makes of a run: an idle player loses the first run by
wave 6 within six minutes, a playing one reaches wave 10 after about 11 minutes and wave 20 after
about 34, with walls that take blows every wave but stand through about half the waves after 10):
  - a wave spawns for 28 + 8 (w-1) + 0.6 (w-1)^2 seconds, at most 130: half a minute at first,
    two minutes by wave 9, and the interval sets how many come in that time;
  - one enemy every 3.0 s at wave 1, 0.05 s quicker per wave, never under 1.4 s;
  - health x(1 + 0.15 (w-1) + 0.005 (w-1)^2): 1.0 at wave 1, 2.8 at 10, 5.7 at 20, 9.6 at 30;
  - attack power x(2.5 + 0.04 (w-1)): a blow takes that much off the character (10 health, one back
    every 2 s), and the wall's blow is the enemy's Damage times it (the templates' Damage is about
    half what a blow used to be);
  - attack speed x(1 + 0.02 (w-1)), walking speed x(1 + 0.006 (w-1)): the quickest kind stays
    below the character's 6 at every wave;
  - Base from the start, Small (fast, frail: the ones that reach an idle character) from wave 2, a
    few Big (slow, heavy) from wave 4 and half again as many from wave 8 (once the turrets have a
    few levels, the Big are what still reaches a wall: without them one wave in ten or so between 8
    and 15 ended with no wall touched), more of both as the waves grow;
  - the top side only until wave 3 (straight up the screen from the start), then a third on the
    right, a fifth on the left from 10, and the bottom from 20: each new side brings a turret that
    had nothing to do and was never upgraded, so the wave that opens it hurts.

The report models the turret of the busiest side: base Damage 6 every 0.75 s, range 20, and a
steady player who buys a damage level every third wave and a speed level every fourth (+5 damage,
-0.05 s each, the steps of WeaponValueConfig). R is the enemy health that side must take off,
divided by what that turret deals while the wave spawns and walks through its range: below 1 the
turret keeps the wall clear, 1 to 1.6 enemies pile up at the wall (repair it, or upgrade), above 2
the wall falls and the character is in danger.
"""
import sys

from asset_files import write

# Base values as authored on the templates (tools/make_enemy_templates.py).
KINDS = {"Base": {"health": 40, "speed": 2.7}, "Small": {"health": 20, "speed": 4.3},
         "Big": {"health": 140, "speed": 1.8}}
BOSS_HEALTH = 600
LAST = 40
LONGEST = 130.0        # seconds of spawning in the longest waves
FIRST_INTERVAL = 3.0   # seconds between two enemies at wave 1 ...
INTERVAL_STEP = 0.05   # ... this much quicker every wave ...
FASTEST = 1.4          # ... never quicker than this
HEALTH = (0.15, 0.005)  # health x(1 + a (w-1) + b (w-1)^2)
POWER = (2.5, 0.04)    # attack power x(a + b (w-1)): what a blow takes off the character (of 10)


def is_boss(w):
    return w % 10 == 9


# The wave's length in seconds of spawning (the last enemy still walks and dies after it): half a
# minute at first, growing to a little over two minutes by wave 10 and staying there, so the first
# location takes about ten minutes of play and every later one over twenty.
def length(w):
    return min(LONGEST, 28 + 8 * (w - 1) + 0.6 * (w - 1) ** 2)


def interval(w):
    return round(max(FASTEST, FIRST_INTERVAL - INTERVAL_STEP * (w - 1)), 2)


def counts(w):
    total = max(1, round(length(w) / interval(w)))
    small = 0 if w < 2 else round(total * min(0.3, 0.15 + 0.02 * (w - 2)))
    big_share = 0.06 + (0.03 if w >= 8 else 0.0) + 0.01 * max(0, w - 9)
    big = 0 if w < 4 else max(1, round(total * min(0.15, big_share)))
    base = total - small - big
    if is_boss(w):  # the boss follows: a lighter crowd before it
        base, small, big = base * 3 // 4, small * 3 // 4, big * 3 // 4
    return [("Base", base), ("Small", small), ("Big", big)]


def sides(w):
    if w < 4:
        return ["Top"]
    if w < 10:
        return ["Top", "Top", "Right"]
    if w < 20:
        return ["Top", "Top", "Right", "Right", "Left"]
    return ["Top", "Top", "Right", "Bottom", "Left"]


def health(w):
    return round(1 + HEALTH[0] * (w - 1) + HEALTH[1] * (w - 1) ** 2, 3)


def row(w):
    return {
        "StartWaveIndex": w,
        "MultipleMoveSpeedEnemy": round(1 + 0.006 * (w - 1), 3),
        "MultipleAttackSpeedEnemy": round(1 + 0.02 * (w - 1), 3),
        "MultipleAttackPowerEnemy": round(POWER[0] + POWER[1] * (w - 1), 3),
        "MultipleHealthEnemy": health(w),
        "EnemyTypes": [{"Type": t, "Count": c} for t, c in counts(w) if c > 0],
        "SpawnSides": sides(w),
        "SpawnInterval": interval(w),
    }


def report():
    print(" wave  size  sides  health  turret dps  R")
    for w in range(1, LAST + 1):
        r = row(w)
        total = sum(e["Count"] for e in r["EnemyTypes"])
        share = max(r["SpawnSides"].count(s) for s in set(r["SpawnSides"])) / len(r["SpawnSides"])
        hp = sum(KINDS[e["Type"]]["health"] * e["Count"] for e in r["EnemyTypes"]) * r["MultipleHealthEnemy"] * share
        speed = sum(KINDS[e["Type"]]["speed"] * e["Count"] for e in r["EnemyTypes"]) / total * r["MultipleMoveSpeedEnemy"]
        damage = 6 + 5 * min(10, (w - 1) // 3)
        interval = 0.75 - 0.05 * min(10, (w - 1) // 4)
        dps = damage / max(0.1, interval)
        window = total * r["SpawnInterval"] + 19 / speed
        line = "%5d %5d %6d %7.2f %11.1f %5.2f" % (w, total, len(set(r["SpawnSides"])), r["MultipleHealthEnemy"], dps,
                                                   hp / (dps * window))
        if is_boss(w):
            boss = BOSS_HEALTH * health(w + 1)
            line += "   boss %d health: %.0f s of both side turrets" % (boss, boss / (2 * dps))
        print(line)


if __name__ == "__main__":
    if "--report" in sys.argv:
        report()
    else:
        write("assets/config/MainConfigWave.json", {"Settings": [row(w) for w in range(1, LAST + 1)]})
