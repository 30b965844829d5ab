// Scripted input: pointer events, button clicks and the keyboard stick at game times, and the run
// settings a recording carries. The headless runner plays and records it; the desktop program too.
//   {"seed": 1, "scene": "scenes/main.scene.json", "dt": 0.0166667, "setKeys": {"CurrentMoney": 250},
//    "events": [{"t": 0.5, "pointer": "down", "x": 300, "y": 1500, "id": 0},
//               {"t": 0.6, "pointer": "drag", "x": 300, "y": 1300},
//               {"t": 2.5, "pointer": "up"},
//               {"t": 3.0, "click": "Canvas/SkipWaveButton"},
//               {"t": 3.5, "stick": [0.6, -0.8]},
//               {"t": 3.8, "visible": false},
//               {"t": 4.0, "place": "Player", "at": [8, 0, -6]}]}
// Points are in reference-resolution units (1080 wide, 1920 tall, origin top left, y down), like a
// touch on a portrait phone; "id" (default 0) tells fingers apart. "click" taps the button at an object
// path, at its centre, as a finger would (what covers it takes the tap). "stick" sets the keyboard joystick
// (x right, y up, length at most 1) until the next one. "visible" reports the window or page shown or
// hidden, as the front end would. "place" moves an object to a world point at once
// (a body on it stops), a shortcut for scenario tests.
//
// Timing: "t" is seconds of scaled game time since the scene loaded; an event is handed over before the
// first frame that starts at or after it. A recording also stamps every event with "frame", the index
// (from 0, counted from the start of the run) of the frame it was handed over before; such a script is
// played by frame index, which reproduces the run exactly at the recorded frame times even where game
// time stands still (a paused window) or starts again (a restart reloads the scene). Either every event
// of a script has "frame" or none has.
//
// The settings at the top are all optional: the random seed, the scene (a path inside the game's asset
// folder, or an absolute one), the frame time of a fixed-step run ("dt") or the time of every frame of a
// run at the real frame rate ("frameTimes", seconds), the number of frames the run lasted, and the
// saved-progress keys the run started with. Options given on the command line win over them.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/assets/Json.h"
#include "engine/loop/Loop.h"
#include "engine/scene/SceneManager.h"

namespace headless {

struct InputEvent {
  double t = 0;
  long long frame = -1;  // >= 0: handed over before this frame of the run (recordings)
  enum class Kind { Down, Drag, Up, Click, Place, Stick, Visible } kind = Kind::Down;
  float x = 0;  // Down/Drag/Up: reference units (Up: -1 for where the finger last was); Stick: the vector
  float y = 0;
  int id = 0;
  std::string path;       // Click, Place
  engine::Vec3 at{0.0f};  // Place: world point
  bool visible = true;    // Visible
};

class InputScript {
 public:
  std::optional<uint64_t> seed;
  std::string scene;                // empty: the front end's default
  std::optional<double> dt;         // the fixed frame time the recorded run used
  std::vector<float> frameTimes;    // or the time of each of its frames
  std::optional<long long> frames;  // how many frames it lasted
  std::vector<std::pair<std::string, int>> setKeys;
  std::vector<InputEvent> events;  // by time (or by frame), stable

  /// The finger a click taps with: one past the script's own (0-15), so a click never lifts one of them.
  static constexpr int kClickPointerId = 16;

  /// Hands every event due before the coming frame to the loop (pointers, clicks) or the scene
  /// (placements, the stick): by frame index (engine::Time::frameCount, the frames run so far) for
  /// stamped events, else by `gameTime`. A click is a tap (down and up) at the centre of the button's
  /// rectangle, routed in the next frame like a finger's, so a covered button is not pressed and one
  /// off the screen is not tapped at all (a warning says so). A click whose button throws is reported
  /// as a runtime error of the pointer's up, as a tap's would be.
  void Deliver(double gameTime, engine::Loop& loop, engine::SceneManager& scenes);
  /// Hands one event over now. Every event the game gets passes here, scripted or not (a bot's too), so
  /// `observer`, if set, sees all of them in order (a recorder).
  void Apply(const InputEvent& event, engine::Loop& loop, engine::SceneManager& scenes);
  std::function<void(const InputEvent&)> observer;

 private:
  size_t m_next = 0;
  engine::Vec2 m_last[16] = {};
};

/// Raises engine::LoadError naming the file and the JSON pointer of a bad event or setting.
InputScript LoadInputScript(const std::string& path);

/// The script as LoadInputScript reads it (settings first, then one event per line when written by
/// SaveInputScript).
engine::Json InputScriptJson(const InputScript& script);
/// Writes the script; false if the file cannot be written.
bool SaveInputScript(const std::string& path, const InputScript& script);

/// Makes `record` a recording of what passes through `live` from now on: every event handed over is
/// appended with the game time and the frame index it was handed over before.
void RecordInto(InputScript& live, InputScript& record);

/// A program's recording of its run, from the three calls below: CanWriteRecording before the run
/// (fail then rather than lose the session at the end), StartRecording once the store and the seed
/// are set (the recording starts from the store as the scene finds it, so a run on saved progress
/// replays too), FinishRecording after the last frame (stamps the frame count and writes the file).
bool CanWriteRecording(const std::string& path);
void StartRecording(InputScript& live, InputScript& record, uint64_t seed, const std::string& loadedScene);
bool FinishRecording(const std::string& path, InputScript& record);

/// The scene path as a script names it (relative to the asset folder; "" for a scene outside it,
/// which a script cannot name), and back.
std::string ScriptScenePath(const std::string& loadedPath);
std::string ResolveScriptScene(const std::string& scriptPath);

}  // namespace headless
