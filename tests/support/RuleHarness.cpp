/*
 * Owns a scene manager and a loop over it, and turns test calls into queued input, whole frames
 * and lookups in the running scene. Stick input is queued and takes effect through the frame
 * stepped right after it, while clicks and placements act directly on the objects without running
 * a frame. Lookups that find nothing throw, so a wrong path ends the test at that call with a
 * message instead of a null access.
 */
#include "support/RuleHarness.h"

#include <cmath>

#include "engine/assets/Assets.h"
#include "engine/assets/SceneLoader.h"
#include "engine/physics/RigidBody.h"
#include "engine/store/ProgressStore.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiElements.h"
#include "game/player/JoystickController.h"

namespace testsupport {

std::unique_ptr<RuleHarness> RuleHarness::FromFile(std::string_view relativePath) {
  // The constructor is private, so std::make_unique cannot reach it and plain new is used.
  std::unique_ptr<RuleHarness> h(new RuleHarness());
  h->m_scenes.Load(engine::Assets::Instance().PathOf(relativePath));
  h->m_loop = std::make_unique<engine::Loop>(h->m_scenes);
  return h;
}

std::unique_ptr<RuleHarness> RuleHarness::FromJson(std::string_view json, std::string_view name) {
  std::unique_ptr<RuleHarness> h(new RuleHarness());
  h->m_scenes.Install(engine::LoadSceneJson(engine::Json::parse(json), std::string(name)));
  h->m_loop = std::make_unique<engine::Loop>(h->m_scenes);
  return h;
}

RuleHarness::~RuleHarness() {
  // The loop goes first, so nothing can drive the scene while it is being unloaded.
  m_loop.reset();
  m_scenes.Unload();
}

void RuleHarness::Step(int frames) {
  for (int i = 0; i < frames; ++i) {
    m_loop->Frame(m_dt);
    m_elapsed += m_dt;
  }
}

// The small subtraction absorbs float error: 5 s at 1/60 s may divide to slightly over 300, which
// would otherwise round up to 301 frames. A real remainder still counts, so 0.02 s (1.2 frames)
// runs 2.
void RuleHarness::StepSeconds(float seconds) { Step(static_cast<int>(std::ceil(seconds / m_dt - 1e-4f))); }

engine::Scene& RuleHarness::Scene() const {
  engine::Scene* scene = m_scenes.Active();
  if (scene == nullptr) throw std::runtime_error("no scene is loaded");
  return *scene;
}

engine::SceneObject& RuleHarness::Object(std::string_view path) const {
  engine::SceneObject* object = Scene().Find(path);
  if (object == nullptr) throw std::runtime_error("no object at \"" + std::string(path) + "\"");
  return *object;
}

ecs::World& RuleHarness::World() const {
  // This is the process-wide published world, not one looked up through this harness's scene.
  ecs::World* world = ecs::PublishedWorld();
  if (world == nullptr) throw std::runtime_error("the world is not published yet (step a frame first)");
  return *world;
}

engine::Vec2 RuleHarness::JoystickCentre() const {
  auto sticks = Scene().FindAll<Client::JoystickController>();
  if (sticks.empty()) throw std::runtime_error("the scene has no joystick");
  engine::Image* area = sticks.front()->joystickArea.Get();
  if (area == nullptr) throw std::runtime_error("the joystick has no area");
  engine::Vec3 corners[4];
  area->Object().GetComponent<engine::RectTransform>()->ScreenCorners(corners);
  // Corners 0 and 2 are taken as diagonal opposites, so their mean is the centre: (100, 100) and
  // (300, 300) give (200, 200).
  return {(corners[0].x + corners[2].x) / 2.0f, (corners[0].y + corners[2].y) / 2.0f};
}

void RuleHarness::HoldStick(engine::Vec2 direction) {
  auto sticks = Scene().FindAll<Client::JoystickController>();
  if (sticks.empty()) throw std::runtime_error("the scene has no joystick");
  // Changing direction lifts the finger first and starts a new touch, which costs one more frame
  // than a first hold.
  if (m_fingerDown) ReleaseStick();
  engine::PointerEvent down;
  down.position = m_finger = JoystickCentre();
  m_loop->QueuePointer(engine::PointerPhase::Down, down);
  // The press needs its own frame before the ring is measured, since the ring's place depends on
  // it.
  Step();
  m_fingerDown = true;
  // The ring now sits under the finger; half its width on the screen reads as a full deflection.
  engine::Image* ring = sticks.front()->joystickBackground.Get();
  engine::Vec3 corners[4];
  ring->Object().GetComponent<engine::RectTransform>()->ScreenCorners(corners);
  const engine::Vec2 half{(corners[2].x - corners[0].x) / 2.0f, (corners[2].y - corners[0].y) / 2.0f};
  engine::PointerEvent drag;
  // With a ring 200 wide and high, half is (100, 100), so a direction of (0.6, 0.8) drags the
  // finger by (60, 80).
  drag.position = m_finger + direction * half;
  drag.delta = drag.position - m_finger;
  m_finger = drag.position;
  m_loop->QueuePointer(engine::PointerPhase::Drag, drag);
  Step();
}

void RuleHarness::ReleaseStick() {
  // Without a finger down this does nothing and runs no frame, so it can be called at any time.
  if (!m_fingerDown) return;
  engine::PointerEvent up;
  up.position = m_finger;
  m_loop->QueuePointer(engine::PointerPhase::Up, up);
  m_fingerDown = false;
  Step();
}

void RuleHarness::Click(std::string_view path) {
  auto* button = Object(path).GetComponent<engine::Button>();
  if (button == nullptr) throw std::runtime_error("no button at \"" + std::string(path) + "\"");
  button->Click();
}

void RuleHarness::Place(std::string_view path, engine::Vec3 worldPoint) {
  engine::SceneObject& object = Object(path);
  object.Node().SetPosition(worldPoint);
  // Without this the body would carry its old velocity on from the new place.
  if (auto* body = object.GetComponent<engine::RigidBody>()) body->SetVelocity(engine::Vec3(0.0f));
}

std::string RuleHarness::Label(std::string_view path) const {
  engine::SceneObject& object = Object(path);
  // A screen label wins when the object carries both kinds.
  if (auto* text = object.GetComponent<engine::Text>()) return text->GetText();
  if (auto* text = object.GetComponent<engine::WorldText>()) return text->text;
  throw std::runtime_error("no label at \"" + std::string(path) + "\"");
}

int RuleHarness::Saved(std::string_view key, int fallback) const {
  return engine::Store().GetInt(std::string(key), fallback);
}

int RuleHarness::CountOf(std::string_view templateName) const {
  const auto counts = Scene().LiveCountsByTemplate();
  const auto it = counts.find(std::string(templateName));
  // A template missing from the counts reads as 0, so tests can check that nothing of it is left.
  return it == counts.end() ? 0 : it->second;
}

}  // namespace testsupport
