#include <gtest/gtest.h>

#include "engine/assets/SceneLoader.h"
#include "engine/core/Screen.h"
#include "engine/scene/Scene.h"
#include "engine/ui/RectTransform.h"
#include "game/player/JoystickMovement.h"
#include "support/ExpectNear.h"
#include "support/GameTest.h"

using namespace engine;
using testsupport::ExpectNear;

namespace {

// A portrait canvas at reference size; the touch area fills the lower half; the ring rests at
// kRest from the area's centre (off the centre, so a return to rest and a jump to the origin differ),
// the knob at the ring's centre.
const Vec2 kRest{-250.0f, -120.0f};

Json JoystickScene(float ringW, float ringH) {
  Json doc = Json::parse(R"({"objects": [{"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
    {"name": "Area", "components": [
       {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 0.5], "sizeDelta": [0, 0]},
       {"type": "Image"},
       {"type": "JoystickMovement", "joystickBackground": "Canvas/Area/Ring", "joystickArea": "Canvas/Area",
        "joystickHead": "Canvas/Area/Ring/Head"}],
     "children": [{"name": "Ring", "components": [{"type": "RectTransform"}, {"type": "Image"}],
       "children": [{"name": "Head", "components": [{"type": "RectTransform", "sizeDelta": [120, 120]},
                                                    {"type": "Image"}]}]}]}]}]})");
  doc["objects"][0]["children"][0]["children"][0]["components"][0]["sizeDelta"] = {ringW, ringH};
  doc["objects"][0]["children"][0]["children"][0]["components"][0]["anchoredPosition"] = {kRest.x, kRest.y};
  return doc;
}

class JoystickTest : public testsupport::GameTest {
 protected:
  void TearDown() override {
    m_scene.reset();
    GameTest::TearDown();
  }
  void Load(float ringW = 300, float ringH = 300) {
    GetScreen() = Screen{1080, 1920, 1.0f};
    m_scene = LoadSceneJson(JoystickScene(ringW, ringH), "joystick.json");
    stick = m_scene->Find("Canvas/Area")->GetComponent<Client::JoystickMovement>();
    ring = m_scene->Find("Canvas/Area/Ring")->GetComponent<RectTransform>();
    head = m_scene->Find("Canvas/Area/Ring/Head")->GetComponent<RectTransform>();
    stick->OnStart();
  }
  // Screen pixels of a point given relative to the area's centre (540, 480).
  static PointerEvent At(float dx, float dy) {
    PointerEvent e;
    e.position = {540.0f + dx, 480.0f + dy};
    return e;
  }

  std::unique_ptr<Scene> m_scene;
  Client::JoystickMovement* stick = nullptr;
  RectTransform* ring = nullptr;
  RectTransform* head = nullptr;
};

TEST_F(JoystickTest, PressMovesTheRingButNotTheInput) {
  Load();
  stick->OnPointerDown(At(-200, 100));
  ExpectNear(ring->AnchoredPosition(), {-200, 100});
  ExpectNear(stick->InputVector(), {0, 0});
  EXPECT_EQ(stick->ReturnVectorDirection(), Vec3(0.0f));
}

TEST_F(JoystickTest, DeflectionIsScaledToTheRingAndClampedToOne) {
  struct Case {
    Vec2 finger;  // from the ring's centre
    Vec2 input;
  };
  const Case cases[] = {
      {{75, 0}, {0.5f, 0}},                      // half the radius straight right
      {{0, 60}, {0, 0.4f}},                      // straight up
      {{300, 300}, {0.70710678f, 0.70710678f}},  // twice the radius: length exactly 1, same direction
  };
  for (const Case& c : cases) {
    Load();
    stick->OnPointerDown(At(0, 0));
    stick->OnDrag(At(c.finger.x, c.finger.y));
    ExpectNear(stick->InputVector(), c.input);
    ExpectNear(head->AnchoredPosition(), c.input * 150.0f);  // on the rim at full deflection
    // The screen's right is world +x, its up world +z; nothing vertical.
    ExpectNear(stick->ReturnVectorDirection(), Vec3(c.input.x, 0.0f, c.input.y));
  }
}

TEST_F(JoystickTest, ReleaseReturnsRingAndKnob) {
  Load();
  ExpectNear(ring->AnchoredPosition(), kRest);
  stick->OnPointerDown(At(-200, 100));
  stick->OnDrag(At(-150, 100));
  stick->OnPointerUp(At(-150, 100));
  ExpectNear(ring->AnchoredPosition(), kRest);
  ExpectNear(head->AnchoredPosition(), {0, 0});
  ExpectNear(stick->InputVector(), {0, 0});
}

TEST_F(JoystickTest, NonSquareRingScalesAxesSeparately) {
  Load(300, 150);
  stick->OnPointerDown(At(0, 0));
  stick->OnDrag(At(60, 0));
  const float horizontal = stick->InputVector().x;
  stick->OnDrag(At(0, 60));
  const float vertical = stick->InputVector().y;
  EXPECT_NEAR(horizontal, 0.4f, 1e-4f);
  EXPECT_NEAR(vertical, 0.8f, 1e-4f);
  const Vec3 d = stick->ReturnVectorDirection();
  EXPECT_EQ(d, Vec3(0.0f, 0.0f, vertical));
}

}  // namespace
