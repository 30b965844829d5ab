// Plays a scene the way the game does, for rule tests: a scene (a small test scene or the main one)
// is loaded into a SceneManager and driven frame by frame through engine::Loop at a fixed frame
// time, so the pipeline, views, physics triggers, animators, tweens and timers all run in their
// real order. Input goes in as a player gives it (a finger on the joystick, a button press) or as a
// test shortcut (placing an object at a point); results are read as a player or a tool would see
// them (labels, saved keys, live objects by template, the log through GameTest).
//
//   class SellTest : public testsupport::GameTest {};
//   TEST_F(SellTest, FullBatchPays) {
//     auto game = testsupport::RuleHarness::FromFile("scenes/main.scene.json");
//     game->Place("Player", game->Object("SellPoint").Node().WorldPosition());
//     game->StepSeconds(5.0f);
//     EXPECT_EQ(game->Label("Canvas/Money/Text"), "10");
//     EXPECT_EQ(game->Saved("CurrentMoney"), 10);
//   }
#pragma once

#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

#include "ecs/Ecs.h"
#include "engine/loop/Loop.h"
#include "engine/math/Types.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"

namespace testsupport {

class RuleHarness {
 public:
  /// Loads a scene file relative to the assets folder ("scenes/main.scene.json").
  static std::unique_ptr<RuleHarness> FromFile(std::string_view relativePath);
  /// Loads a scene from JSON text; `name` stands for its file in load errors.
  static std::unique_ptr<RuleHarness> FromJson(std::string_view json,
                                               std::string_view name = "test.scene.json");
  /// Unloads the scene (its teardown runs here, before the fixture checks for leftovers).
  ~RuleHarness();
  RuleHarness(const RuleHarness&) = delete;
  RuleHarness& operator=(const RuleHarness&) = delete;

  /// Frame time of every step (default 1/60 s).
  void SetDt(float dt) { m_dt = dt; }
  float Dt() const { return m_dt; }
  /// Runs `frames` whole frames (the first one starts the scene: conversion and every init).
  void Step(int frames = 1);
  /// Runs frames until `seconds` of frame time have passed (rounded up to whole frames).
  void StepSeconds(float seconds);
  /// Seconds of frame time since the scene loaded.
  float Elapsed() const { return m_elapsed; }

  /// Puts a finger on the joystick's area and drags it so the stick reads `direction` (x right,
  /// y up on the screen, length at most 1); the finger stays down until ReleaseStick. Takes two
  /// frames (press, then drag), as a player's touch does.
  void HoldStick(engine::Vec2 direction);
  void ReleaseStick();
  /// Presses the button on the object at `path` (its bound method runs at once, as a tap's would).
  void Click(std::string_view path);
  /// Moves the object to a world point at once (a test shortcut, not a player's input); a body on it
  /// stops.
  void Place(std::string_view path, engine::Vec3 worldPoint);

  engine::Scene& Scene() const;
  /// The object at `path` (names from the root joined by '/'); throws when there is none.
  engine::SceneObject& Object(std::string_view path) const;
  /// The world the pipeline runs on (published after the first frame); throws before.
  ecs::World& World() const;
  /// The component of the first entity carrying C (the single-instance roles); throws when none.
  template <class C>
  C& First() const {
    auto& query = World().GetQuery<C>();
    if (query.size() == 0) throw std::runtime_error("no entity carries the component");
    return query.template Get<C>(0);
  }
  /// Entities carrying every one of Cs.
  template <class... Cs>
  int Count() const {
    return static_cast<int>(World().GetQuery<Cs...>().size());
  }
  /// The text of the screen or world-space label on the object at `path`.
  std::string Label(std::string_view path) const;
  /// A saved-progress key, `fallback` when it was never written.
  int Saved(std::string_view key, int fallback = 0) const;
  /// Live (not destroyed) objects cloned from templates/<templateName>.json, clones of clones too.
  int CountOf(std::string_view templateName) const;

 private:
  RuleHarness() = default;
  engine::Vec2 JoystickCentre() const;

  engine::SceneManager m_scenes;
  std::unique_ptr<engine::Loop> m_loop;
  float m_dt = 1.0f / 60.0f;
  float m_elapsed = 0.0f;
  bool m_fingerDown = false;
  engine::Vec2 m_finger{0.0f};
};

}  // namespace testsupport
