#!/usr/bin/env python3
"""Writes assets/config/MainConfigWave.json, the wave table, from the curve below, and prints how
hard each wave is for a steadily upgraded turret (python3 tools/make_wave_table.py --report).

One row per wave for waves 1-40; the last row also covers every wave after 40. Waves 9, 19, 29, ...
end with a boss (it comes in the pause after the wave, with the next wave's multipliers), so their
own crowd is lighter.

The curve:
  - health x(1 + 0.12 (w-1) + 0.02 (w-1)^2): 1.0 at wave 1, 3.7 at 10, 10.5 at 20, 21.3 at 30, 36.1 at 40;
  - wall blows x(1 + 0.05 (w-1)), which is also what one blow takes off the character (10 health);
  - attack speed x(1 + 0.02 (w-1)), walking speed x(1 + 0.012 (w-1));
  - one enemy every 2.4 s at wave 1, 0.06 s quicker per wave, never under 0.7 s;
  - Base from the start, Small (fast, frail) from wave 3, Big (slow, heavy) from wave 6;
  - the top side only until wave 4 (straight up the screen from the start), then the right, the
    left from 10 and the bottom from 20: each new side brings a turret that had nothing to do.

The report models the turret of the busiest side: base Damage 10 every 0.6 s, range 20, and a
steady player who buys a damage level every third wave and a speed level every fourth (+5 damage,
-0.05 s each, the steps of WeaponValueConfig). R is the enemy health that side must take off,
divided by what that turret deals while the wave spawns and walks through its range: below 1 the
turret keeps the wall clear, 1 to 1.6 enemies pile up at the wall (repair it, or upgrade), above 2
the wall falls and the character is in danger.
"""
import sys

from asset_files import write

# Base values as authored on the templates (tools/make_enemy_templates.py).
KINDS = {"Base": {"health": 40, "speed": 2.2}, "Small": {"health": 20, "speed": 3.6},
         "Big": {"health": 140, "speed": 1.5}}
BOSS_HEALTH = 600
LAST = 40


def is_boss(w):
    return w % 10 == 9


def counts(w):
    base = 5 + (w + 1) // 2
    small = 0 if w < 3 else 1 + (w - 3) // 2
    big = 0 if w < 6 else 1 + (w - 6) // 4
    if is_boss(w):  # the boss follows: a lighter crowd before it
        base, small, big = base * 3 // 4, small * 3 // 4, big * 3 // 4
    return [("Base", base), ("Small", small), ("Big", big)]


def sides(w):
    if w < 5:
        return ["Top"]
    if w < 10:
        return ["Top", "Top", "Right"]
    if w < 20:
        return ["Top", "Right", "Left"]
    return ["Top", "Top", "Right", "Bottom", "Left"]


def health(w):
    return round(1 + 0.12 * (w - 1) + 0.02 * (w - 1) ** 2, 3)


def row(w):
    return {
        "StartWaveIndex": w,
        "MultipleMoveSpeedEnemy": round(1 + 0.012 * (w - 1), 3),
        "MultipleAttackSpeedEnemy": round(1 + 0.02 * (w - 1), 3),
        "MultipleAttackPowerEnemy": round(1 + 0.05 * (w - 1), 3),
        "MultipleHealthEnemy": health(w),
        "EnemyTypes": [{"Type": t, "Count": c} for t, c in counts(w) if c > 0],
        "SpawnSides": sides(w),
        "SpawnInterval": round(max(0.7, 2.4 - 0.06 * (w - 1)), 2),
    }


def report():
    print(" wave  size  sides  health  turret dps  R")
    for w in range(1, LAST + 1):
        r = row(w)
        total = sum(e["Count"] for e in r["EnemyTypes"])
        share = max(r["SpawnSides"].count(s) for s in set(r["SpawnSides"])) / len(r["SpawnSides"])
        hp = sum(KINDS[e["Type"]]["health"] * e["Count"] for e in r["EnemyTypes"]) * r["MultipleHealthEnemy"] * share
        speed = sum(KINDS[e["Type"]]["speed"] * e["Count"] for e in r["EnemyTypes"]) / total * r["MultipleMoveSpeedEnemy"]
        damage = 10 + 5 * min(10, (w - 1) // 3)
        interval = 0.6 - 0.05 * min(10, (w - 1) // 4)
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
