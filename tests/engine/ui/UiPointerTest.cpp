#include <gtest/gtest.h>

#include "engine/assets/SceneLoader.h"
#include "engine/core/Errors.h"
#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/scene/Scene.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiElements.h"
#include "engine/ui/UiSystem.h"
#include "support/TestScripts.h"

using namespace engine;
using testsupport::Journal;

namespace uitest {

/// Takes pointer events and writes them to the journal as "label:down" etc.
class PointerProbe : public Script {
  BG_COMPONENT(PointerProbe, Script)

 public:
  std::string label = "?";
  bool HandlesPointer() const override { return true; }
  void OnPointerDown(const PointerEvent& e) override { Log("down", e); }
  void OnDrag(const PointerEvent& e) override { Log("drag", e); }
  void OnPointerUp(const PointerEvent& e) override { Log("up", e); }

 private:
  void Log(const char* what, const PointerEvent& e) {
    Journal().push_back(label + ":" + what + ":" + std::to_string(e.pointerId));
  }
};

}  // namespace uitest

BG_REGISTER_AS(uitest::PointerProbe, "UiTestPointerProbe", t.Field("label", &uitest::PointerProbe::label));

namespace {

// 1080 × 1920 screen, scale 1. "Back" covers the whole canvas; "Panel" is a 400 × 400 square at the
// centre with a probe on it and an image child "Icon" (no probe of its own) drawn over its middle;
// "Front", a later sibling of "Back" and "Panel", overlaps the panel's right half.
const char* kScene = R"({"objects": [
  {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
    {"name": "Back", "components": [
       {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
       {"type": "Image"}, {"type": "UiTestPointerProbe", "label": "back"}]},
    {"name": "Panel", "components": [
       {"type": "RectTransform", "sizeDelta": [400, 400]},
       {"type": "Image"}, {"type": "UiTestPointerProbe", "label": "panel"}],
     "children": [
       {"name": "Icon", "components": [{"type": "RectTransform", "sizeDelta": [100, 100]}, {"type": "Image"}]}]},
    {"name": "Front", "components": [
       {"type": "RectTransform", "anchoredPosition": [200, 0], "sizeDelta": [200, 200]},
       {"type": "Image"}, {"type": "UiTestPointerProbe", "label": "front"}]},
    {"name": "Ok", "components": [
       {"type": "RectTransform", "anchoredPosition": [0, -700], "sizeDelta": [300, 120]},
       {"type": "Image"}, {"type": "Button", "target": "Receiver", "method": "Ping"}]}]},
  {"name": "Receiver", "components": [{"type": "RecorderScript", "label": "R"}]}]})";

class UiPointerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_saved = GetScreen();
    GetScreen().width = 1080;
    GetScreen().height = 1920;
    Journal().clear();
    SetLogToStderr(false);
    ResetRuntimeErrors();
    m_scene = std::make_unique<Scene>();
    LoadObjectsInto(*m_scene, Json::parse(kScene), "pointer.scene.json");
    Journal().clear();
  }
  void TearDown() override {
    m_scene.reset();
    SetLogToStderr(true);
    GetScreen() = m_saved;
  }
  void Send(PointerPhase phase, Vec2 screen, int id = 0) {
    PointerEvent e;
    e.pointerId = id;
    e.position = screen;
    m_scene->Ui().Dispatch(phase, e);
  }
  using Lines = std::vector<std::string>;
  std::unique_ptr<Scene> m_scene;

 private:
  Screen m_saved;
};

constexpr Vec2 kCentre{540.0f, 960.0f};

TEST_F(UiPointerTest, DownGoesToTheTopmostTargetAndUpItsParents) {
  struct Case {
    const char* name;
    Vec2 point;
    const char* expected;  // journal line, or "" for none
  };
  const Case cases[] = {
      {"icon over panel: the icon has no handler, its parent takes it", kCentre, "panel:down:0"},
      {"later sibling on top of the panel", kCentre + Vec2(150.0f, 0.0f), "front:down:0"},
      {"only the full-screen background", {50.0f, 50.0f}, "back:down:0"},
  };
  for (const Case& c : cases) {
    Journal().clear();
    Send(PointerPhase::Down, c.point);
    Send(PointerPhase::Up, c.point);
    ASSERT_FALSE(Journal().empty()) << c.name;
    EXPECT_EQ(Journal().front(), c.expected) << c.name;
  }
}

TEST_F(UiPointerTest, InactiveOrNonTargetElementsLetThePointerThrough) {
  const Vec2 p = kCentre + Vec2(150.0f, 0.0f);
  m_scene->Find("Canvas/Front")->SetActive(false);
  Send(PointerPhase::Down, p);
  m_scene->Find("Canvas/Front")->SetActive(true);
  m_scene->Find("Canvas/Front")->GetComponent<Image>()->raycastTarget = false;
  Send(PointerPhase::Down, p, 1);
  m_scene->Find("Canvas/Panel")->GetComponent<uitest::PointerProbe>()->SetEnabled(false);
  // The panel's image is still hit; nothing from it up to the canvas handles pointers, and the
  // background below is a sibling, not a parent: nobody gets the event.
  Send(PointerPhase::Down, p, 2);
  EXPECT_EQ(Journal(), (Lines{"panel:down:0", "panel:down:1"}));
}

TEST_F(UiPointerTest, DragAndUpFollowTheObjectThatTookTheDownPerPointer) {
  Send(PointerPhase::Down, kCentre, 0);             // panel
  Send(PointerPhase::Down, {50.0f, 50.0f}, 1);      // back
  Send(PointerPhase::Drag, {1000.0f, 1800.0f}, 0);  // off the panel: still the panel's
  Send(PointerPhase::Drag, kCentre, 1);             // over the panel: still the background's
  Send(PointerPhase::Up, {1000.0f, 1800.0f}, 0);
  Send(PointerPhase::Drag, kCentre, 0);  // after its up, pointer 0 belongs to nobody
  Send(PointerPhase::Up, kCentre, 1);
  Send(PointerPhase::Drag, kCentre, 7);  // never went down
  EXPECT_EQ(Journal(),
            (Lines{"panel:down:0", "back:down:1", "panel:drag:0", "back:drag:1", "panel:up:0", "back:up:1"}));
  EXPECT_EQ(m_scene->Ui().PointerOwner(0), nullptr);
}

TEST_F(UiPointerTest, DestroyedOwnerGetsNothingMore) {
  Send(PointerPhase::Down, kCentre);
  m_scene->Destroy(m_scene->Find("Canvas/Panel"));
  m_scene->EndOfFrame(0.0f);
  Send(PointerPhase::Drag, kCentre);
  Send(PointerPhase::Up, kCentre);
  EXPECT_EQ(Journal(), (Lines{"panel:down:0"}));
}

TEST_F(UiPointerTest, ButtonClickCallsTheBoundMethodOnlyWhenReleasedOverIt) {
  const Vec2 ok = kCentre + Vec2(0.0f, -700.0f);
  Send(PointerPhase::Down, ok);
  Send(PointerPhase::Up, ok + Vec2(100.0f, 0.0f));  // still inside (300 wide)
  EXPECT_EQ(Journal(), (Lines{"R:Ping"}));

  Journal().clear();
  Send(PointerPhase::Down, ok);
  Send(PointerPhase::Drag, ok + Vec2(400.0f, 0.0f));
  Send(PointerPhase::Up, ok + Vec2(400.0f, 0.0f));  // slid off: no click
  EXPECT_TRUE(Journal().empty());

  auto* button = m_scene->Find("Canvas/Ok")->GetComponent<Button>();
  button->interactable = false;
  Send(PointerPhase::Down, ok);
  Send(PointerPhase::Up, ok);
  EXPECT_TRUE(Journal().empty());
}

TEST_F(UiPointerTest, ButtonWithABadBindingReportsAnErrorAndGoesOn) {
  auto* button = m_scene->Find("Canvas/Ok")->GetComponent<Button>();
  const Vec2 ok = kCentre + Vec2(0.0f, -700.0f);
  button->method = "NoSuchMethod";
  Send(PointerPhase::Down, ok);
  Send(PointerPhase::Up, ok);
  EXPECT_EQ(RuntimeErrorCount(), 1);
  button->target = nullptr;
  EXPECT_THROW(button->Click(), std::runtime_error);
  // The UI still works afterwards.
  Send(PointerPhase::Down, kCentre);
  EXPECT_EQ(Journal(), (Lines{"panel:down:0"}));
}

}  // namespace
