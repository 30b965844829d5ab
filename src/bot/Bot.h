// The autoplay bot: plays the game the way a player does, for long unattended runs (balance reports,
// soaks, demos). It looks at the scene as a player would see it (object positions, the labels, the
// backpack on the character's back, the walls' health badges, which windows and buttons are on the
// screen) and answers with what a player's fingers would do: hold the joystick in a direction or let
// go, and tap buttons. It never moves an object or writes a value; front ends turn its gestures into
// the same pointer events and clicks a touch screen would give.
//
// Deterministic: it reads no clock and draws no random number (the game's generator is the game's, and
// a replay without the bot must see the same draws), so a seed and a scene give the same run. Its own
// seed picks, by a fixed hash, between choices a player could take either way (which upgrade comes
// first among near-equal ones, how low a wall may go before it is repaired, which way it sidesteps),
// so runs on different seeds are different players, not only different enemy draws.
//
// The idle player is the same eyes with one habit: it presses START when it shows and "Try again"
// when the run is lost, and nothing else.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/math/Types.h"

namespace engine {
class Scene;
class SceneObject;
}  // namespace engine

namespace bot {

/// What the bot does with its fingers this frame, in screen pixels (origin bottom left, y up).
struct Gesture {
  enum class Kind { Down, Drag, Up, Tap } kind = Kind::Down;
  engine::Vec2 screen{0.0f};
  int pointer = 0;   // the joystick's finger is 0, taps use 1
  std::string path;  // Tap: the button's object path
};

class Bot {
 public:
  enum class Profile { Player, Idle };

  explicit Bot(uint64_t seed = 0, Profile profile = Profile::Player);

  /// Looks at the scene and returns the gestures for this frame (often none). `time` is game time in
  /// seconds since the front end started; decisions are taken every kThinkSeconds of it.
  std::vector<Gesture> Step(const engine::Scene& scene, double time);

  /// What it is doing, for logs and tests.
  const char* Activity() const { return m_activity; }

  static constexpr double kThinkSeconds = 0.1;

 private:
  struct Wall {
    std::string name;
    int health = 0;
    int maxHealth = 0;
    engine::Vec3 repairPoint{0.0f};
  };
  struct Pad {
    std::string path;
    engine::Vec3 position{0.0f};
    std::optional<int> cost;  // none: at its top level
    float weight = 1.0f;      // how much the bot wants it: lower is sooner
  };
  struct Sight;  // what is on the screen this moment
  struct Needs;  // what the sight asks for: the walls to repair, the pad most wanted

  void Think(const engine::Scene& scene, double time, std::vector<Gesture>& out);
  // Think's stages: look (the character, then the map), the dialogs, the job, its goal.
  bool LookAtCharacter(const engine::Scene& scene, Sight& s);
  void LookAtMap(const engine::Scene& scene, double time, Sight& s);
  void LookAtEnemiesAndBricks(const engine::Scene& scene, const std::array<bool, 4>& fallen, Sight& s);
  void LookAtTurretPads(const engine::Scene& scene, double time, Sight& s);
  bool HandleDialogs(const engine::Scene& scene, const Sight& s, double time, std::vector<Gesture>& out);
  void UpgradeTurret(const engine::Scene& scene, const Sight& s, double time, std::vector<Gesture>& out);
  Needs Weigh(const Sight& s) const;
  bool KeepJob(const Sight& s, const Needs& needs, double time) const;
  void ChooseJob(const Sight& s, const Needs& needs, double time);
  engine::Vec2 GoalOf(const Sight& s, bool& stop);
  void Idle(const engine::Scene& scene, double time, std::vector<Gesture>& out);
  std::optional<engine::Vec2> Steer(const Sight& sight, engine::Vec2 goal, bool stopAtGoal, double time);
  // Steer's pieces: the way that keeps the most room from the threats, and getting unstuck.
  engine::Vec2 Flee(const Sight& sight, std::optional<engine::Vec2> jobWay, float nearest) const;
  std::optional<engine::Vec2> Unstick(engine::Vec2 p, std::optional<engine::Vec2> dir, double time);
  engine::Vec2 NextWaypoint(const Sight& sight, engine::Vec2 from, engine::Vec2 goal) const;
  void Hold(std::optional<engine::Vec2> direction, std::vector<Gesture>& out);
  bool Tap(const engine::Scene& scene, const std::string& path, double time, std::vector<Gesture>& out);

  const engine::SceneObject* Visible(const engine::Scene& scene, std::string_view path);
  std::string TextAt(const engine::Scene& scene, std::string_view path);
  std::optional<engine::Vec2> OnScreen(const engine::Scene& scene, std::string_view path);

  Profile m_profile = Profile::Player;
  // The seed's leanings: a factor on each stat pad's wish (in kStatPads' order) and on the turrets',
  // and the share of a wall's health below which it is repaired with whatever is carried.
  std::array<float, 7> m_padLean{};
  float m_turretLean = 1.0f;
  float m_lowShare = 0.6f;

  std::unordered_map<std::string, engine::Ref<engine::SceneObject>> m_found;
  double m_nextThink = 0.0;
  double m_nextTap = 0.0;
  const char* m_activity = "starting";

  // The finger on the joystick.
  bool m_fingerDown = false;
  engine::Vec2 m_fingerBase{0.0f};
  engine::Vec2 m_heldDirection{0.0f};

  // Getting unstuck: where the character was a second ago, and a sidestep while it lasts.
  engine::Vec2 m_lastProgressPoint{0.0f};
  double m_lastProgressTime = 0.0;
  double m_sidestepUntil = -1.0;
  engine::Vec2 m_sidestep{0.0f};
  int m_sidestepSign = 1;

  // Commitments a player keeps in mind between glances.
  enum class Job { None, Gather, Mine, Sell, Repair, Buy, Turret } m_job = Job::None;
  std::string m_jobTarget;  // the wall, pad or turret pad
  double m_jobSince = 0.0;
  std::array<double, 4> m_turretVisited{{-1e9, -1e9, -1e9, -1e9}};
  std::array<std::optional<int>, 4> m_turretCost;  // the cheaper price last seen in its window
  std::array<bool, 4> m_sideSeen{{false, false, false, false}};
};

}  // namespace bot
