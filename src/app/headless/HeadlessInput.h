// Scripted input for the headless runner: pointer events and button clicks at game times.
//   {"events": [{"t": 0.5, "pointer": "down", "x": 300, "y": 1500, "id": 0},
//               {"t": 0.6, "pointer": "drag", "x": 300, "y": 1300},
//               {"t": 2.5, "pointer": "up"},
//               {"t": 3.0, "click": "Canvas/SkipWaveButton"},
//               {"t": 4.0, "place": "Player", "at": [8, 0, -6]}]}
// Points are in reference-resolution units (1080 wide, 1920 tall, origin top left, y down), like a
// touch on a portrait phone; "id" (default 0) tells fingers apart. "place" moves an object to a world
// point at once (a body on it stops), a shortcut for scenario tests.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/loop/Loop.h"
#include "engine/scene/SceneManager.h"

namespace headless {

struct InputEvent {
  double t = 0;
  enum class Kind { Down, Drag, Up, Click, Place } kind = Kind::Down;
  float x = 0;
  float y = 0;
  int id = 0;
  std::string path;       // Click, Place
  engine::Vec3 at{0.0f};  // Place: world point
};

class InputScript {
 public:
  std::vector<InputEvent> events;  // sorted by time, stable
  /// Hands every event due by `gameTime` to the loop (pointers) or the scene (clicks, placements). A
  /// click whose button throws is reported as a runtime error ("click: ..."), as a pointer tap's would be.
  void Deliver(double gameTime, engine::Loop& loop, engine::SceneManager& scenes);
  /// Hands one event over now. Every event the game gets passes here, scripted or not (a bot's too), so
  /// `observer`, if set, sees all of them in order (a recorder).
  void Apply(const InputEvent& event, engine::Loop& loop, engine::SceneManager& scenes);
  std::function<void(const InputEvent&)> observer;

 private:
  size_t m_next = 0;
  engine::Vec2 m_last[16] = {};
};

/// Raises engine::LoadError naming the file and the JSON pointer of a bad event.
InputScript LoadInputScript(const std::string& path);

}  // namespace headless
