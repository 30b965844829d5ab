// A digest of the game state for replay checks: the same scene, seed and input give the same digest on
// every run of one build. What goes in, in this order, each part sorted so that neither creation order
// nor container order can move it:
//   1. every scene object by path (sorted): active in the hierarchy, world position, world rotation;
//   2. the character: position, health, dead or not, bricks carried, backpack capacity;
//   3. the enemies (sorted by their fields): position, health, state;
//   4. the walls (sorted): health and maximum;
//   5. every cooldown (sorted): time left, period, stopped or running;
//   6. every turret (sorted): its turning part and its target, by path;
//   7. the saved keys (money, wave, upgrade levels, ...) and the labels, by name;
//   8. the live objects per template.
// Floats are quantised to 1/1024 (positions in world units, rotations as quaternions with w >= 0,
// health in points, cooldowns in seconds) and rounded to integers,
// so a minus zero or the last bits of a sum do not count; no pointer, address or handle value goes in.
// The parts are written as text lines and folded with 64-bit FNV-1a; the digest is 16 hex digits.
#pragma once

#include <string>

#include "engine/scene/Scene.h"

namespace headless {

/// The canonical text the digest is taken of (one line per item), for finding where two runs differ.
std::string StateHashText(engine::Scene& scene);
/// 16 lower-case hex digits.
std::string StateHash(engine::Scene& scene);

}  // namespace headless
