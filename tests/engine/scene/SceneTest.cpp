/*
 * Checks scene objects, their script callbacks and the frame loop through small scenes built in
 * each test. Recorder scripts append "label:Callback" lines to a shared journal, and the tests
 * compare that journal with the order they expect. Some tests call EndOfFrame on a bare Scene to
 * carry out pending destroys, while others hand the scene to a SceneManager and let Loop::Frame
 * run starts, fixed steps, updates and removals. The journal, the engine time and the error count
 * outlive a single test, so they are reset before they are relied on.
 */
#include <gtest/gtest.h>

#include "engine/core/Errors.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/loop/Loop.h"
#include "engine/math/MathUtil.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "support/ExpectNear.h"
#include "support/TestScripts.h"

using namespace engine;
using testsupport::ExpectNear;
using testsupport::Journal;
using testsupport::RecorderScript;

namespace {

// Destroys another object from its OnDestroy, so the end of the frame takes a second round.
class ChainDestroyScript : public Script {
  BG_COMPONENT(ChainDestroyScript, Script)

 public:
  // Plain pointer: the target must still be alive when this script's OnDestroy runs.
  SceneObject* next = nullptr;
  void OnDestroy() override { Object().GetScene()->Destroy(next); }
};

// Removes a sibling component when it starts, as scene conversion removes providers.
class RemoverScript : public Script {
  BG_COMPONENT(RemoverScript, Script)

 public:
  Component* victim = nullptr;
  // Runs while the loop is still working through pending starts, so the victim can disappear
  // before its own turn comes.
  void OnStart() override { Object().RemoveComponentNow(victim); }
};

}  // namespace

BG_REGISTER(RemoverScript, (void)0);
BG_REGISTER(ChainDestroyScript, (void)0);

namespace {

class SceneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Journal().clear();
    // Time is global; without this reset the zero timeScale set in one test would freeze scaled
    // time in the next.
    GetTime() = Time{};
    SetLogToStderr(false);
  }
  void TearDown() override { SetLogToStderr(true); }
  // The label is assigned after AddComponent returns, so callbacks that fire while the component
  // is being added are journaled without it. Tests that compare the whole journal therefore clear
  // it after setup.
  RecorderScript& AddRecorder(SceneObject& o, std::string label) {
    auto& r = o.AddComponent<RecorderScript>();
    r.label = std::move(label);
    return r;
  }
};

TEST_F(SceneTest, HandlesReadNoneOnlyAfterEndOfFrame) {
  Scene scene;
  SceneObject& parent = scene.CreateObject("Parent");
  SceneObject& child = scene.CreateObject("Child", &parent.Node());
  Ref<SceneObject> parentRef(&parent);
  Ref<SceneNode> childNode(&child.Node());
  auto& script = AddRecorder(child, "C");
  Ref<RecorderScript> scriptRef(&script);
  Journal().clear();

  // Marks the parent and its child as destroyed at once, but the handles keep resolving until
  // EndOfFrame removes the objects.
  scene.Destroy(&parent);
  EXPECT_TRUE(parentRef);  // still there for the rest of the frame
  EXPECT_TRUE(parent.IsDestroyed());
  EXPECT_TRUE(child.IsDestroyed());
  scene.EndOfFrame(0.0f);
  EXPECT_FALSE(parentRef);
  EXPECT_FALSE(childNode);
  EXPECT_FALSE(scriptRef);
  // IsSet differs from the bool test: it stays true for a handle that was once assigned, even
  // though its target is gone.
  EXPECT_TRUE(parentRef.IsSet());
  EXPECT_EQ(scene.ObjectCount(), 0u);
  EXPECT_EQ(Journal(), (std::vector<std::string>{"C:OnDisable", "C:OnDestroy"}));
}

TEST_F(SceneTest, SlotReuseDoesNotRevive) {
  Scene scene;
  Ref<SceneObject> old(&scene.CreateObject("A"));
  scene.Destroy(old.Get());
  scene.EndOfFrame(0.0f);
  SceneObject& fresh = scene.CreateObject("B");  // likely the same slot
  // The old handle must stay dead even if B now occupies A's storage, so an address match alone
  // cannot make a handle valid.
  EXPECT_FALSE(old);
  EXPECT_TRUE(Ref<SceneObject>(&fresh));
}

TEST_F(SceneTest, DelayedDestroyCountsScaledTime) {
  Scene scene;
  Ref<SceneObject> o(&scene.CreateObject("A"));
  // The delay runs down by the time given to EndOfFrame: 0.3 leaves 0.2, 0.0 leaves it unchanged,
  // and the second 0.3 takes the total to 0.6, past 0.5.
  scene.Destroy(o.Get(), 0.5f);
  scene.EndOfFrame(0.3f);
  EXPECT_TRUE(o);
  scene.EndOfFrame(0.0f);  // paused time keeps it
  EXPECT_TRUE(o);
  scene.EndOfFrame(0.3f);
  EXPECT_FALSE(o);
}

TEST_F(SceneTest, WorldPoseThroughParentsAndReparenting) {
  Scene scene;
  SceneObject& a = scene.CreateObject("A");
  a.Node().SetLocalPosition({1, 0, 0});
  a.Node().SetLocalEuler({0, 90, 0});
  a.Node().SetLocalScale({2, 2, 2});
  SceneObject& b = scene.CreateObject("B", &a.Node());
  // Scaled and turned by the parent, this offset becomes (2, 0, 0); adding the parent's position
  // (1, 0, 0) gives (3, 0, 0).
  b.Node().SetLocalPosition({0, 0, 1});
  // +90 about y turns local +z into world +x; scale 2 doubles the offset.
  ExpectNear(b.Node().Position(), {3, 0, 0});
  ExpectNear(b.Node().Forward(), {1, 0, 0});
  // The inverse undoes the steps in reverse: (3, 0, 0) minus (1, 0, 0) is (2, 0, 0), turned back
  // to (0, 0, 2), then halved to (0, 0, 1).
  ExpectNear(a.Node().InverseTransformPoint(b.Node().Position()), {0, 0, 1});

  // With true the world pose is kept, so the scale inherited from the parent has to move into b's
  // own local scale.
  b.Node().SetParent(nullptr, true);
  ExpectNear(b.Node().Position(), {3, 0, 0});
  ExpectNear(b.Node().LocalScale(), {2, 2, 2});
  // With false the local values are kept instead: (3, 0, 0) is now read relative to a, and b moves
  // in the world.
  b.Node().SetParent(&a.Node(), false);
  ExpectNear(b.Node().LocalPosition(), {3, 0, 0});
  EXPECT_FALSE(a.Node().SetParent(&b.Node()));  // no cycles
}

TEST_F(SceneTest, LossyScaleOfATurnedChildUnderAStretchedParent) {
  Scene scene;
  SceneObject& parent = scene.CreateObject("P");
  parent.Node().SetLocalScale({2, 1, 1});
  SceneObject& child = scene.CreateObject("C", &parent.Node());
  child.Node().SetLocalEuler({0, 90, 0});
  // The quarter turn lays the child's z along the parent's x, which is stretched by 2, so the 2
  // shows up in z rather than x.
  ExpectNear(child.Node().LossyScale(), {1, 1, 2});  // its x runs along the parent's z
}

TEST_F(SceneTest, LookAtWithUpHint) {
  Scene scene;
  SceneObject& a = scene.CreateObject("A");
  a.Node().SetPosition({0, 0, 0});
  a.Node().LookAt({0, 0, -5});
  ExpectNear(a.Node().Forward(), {0, 0, -1});
  // A half turn about x would also face -z but leave the object upside down; the up direction
  // rules that out.
  ExpectNear(a.Node().Up(), {0, 1, 0});
}

TEST_F(SceneTest, DeactivationReachesChildrenOnce) {
  Scene scene;
  SceneObject& a = scene.CreateObject("A");
  SceneObject& b = scene.CreateObject("B", &a.Node());
  AddRecorder(b, "B");
  Journal().clear();
  // This call gives the one OnDisable. The later OnEnable comes from a.SetActive(true), since b's
  // own flag was already set back while its parent was off.
  b.SetActive(false);
  a.SetActive(false);  // b already inactive: nothing more
  b.SetActive(true);   // parent still inactive: not active in hierarchy
  EXPECT_FALSE(b.ActiveInHierarchy());
  a.SetActive(true);
  EXPECT_EQ(Journal(), (std::vector<std::string>{"B:OnDisable", "B:OnEnable"}));
}

TEST_F(SceneTest, CloneCopiesHierarchyAndRemapsInnerReferences) {
  Scene scene;
  SceneObject& outside = scene.CreateObject("Outside");
  SceneObject& tmpl = scene.CreateObject("Enemy");
  SceneObject& arm = scene.CreateObject("Arm", &tmpl.Node());
  arm.Node().SetLocalPosition({0.5f, 1, 0});
  auto& rootScript = AddRecorder(tmpl, "T");
  auto& armScript = AddRecorder(arm, "TA");
  // The references mix targets inside the template (the arm, its script, its node) with one
  // outside it, since cloning must treat the two kinds differently.
  rootScript.other = &arm;
  rootScript.peer = &armScript;
  rootScript.nodes = {&arm.Node(), &outside.Node()};
  armScript.other = &outside;
  rootScript.count = 7;

  SceneObject& copy = scene.Clone(tmpl, {10, 0, 0}, EulerToQuat({0, 180, 0}));
  auto* copyScript = copy.GetComponent<RecorderScript>();
  ASSERT_NE(copyScript, nullptr);
  SceneObject* copyArm = &copy.Node().Child(0)->Object();
  EXPECT_NE(copyArm, &arm);
  EXPECT_EQ(copyScript->other.Get(), copyArm);
  EXPECT_EQ(copyScript->peer.Get(), copyArm->GetComponent<RecorderScript>());
  EXPECT_EQ(copyScript->nodes[0].Get(), &copyArm->Node());
  EXPECT_EQ(copyScript->nodes[1].Get(), &outside.Node());  // outside references stay
  EXPECT_EQ(copyArm->GetComponent<RecorderScript>()->other.Get(), &outside);
  EXPECT_EQ(copyScript->count, 7);
  ExpectNear(copy.Node().Position(), {10, 0, 0});
  // The half turn takes the arm's offset (0.5, 1, 0) to (-0.5, 1, 0), and adding the root's (10,
  // 0, 0) gives (9.5, 1, 0).
  ExpectNear(copyArm->Node().Position(), {9.5f, 1, 0});  // turned half round
}

TEST_F(SceneTest, FindByPathWithSharedNames) {
  Scene scene;
  SceneObject& canvas = scene.CreateObject("Canvas");
  scene.CreateObject("Slot", &canvas.Node());
  SceneObject& second = scene.CreateObject("Slot", &canvas.Node());
  SceneObject& button = scene.CreateObject("Button", &canvas.Node());
  // The index counts from zero among siblings of the same name, so [1] is the second Slot. Path
  // writes it for that Slot but leaves it off the Button, whose name is unique.
  EXPECT_EQ(scene.Find("Canvas/Slot[1]"), &second);
  EXPECT_EQ(scene.Find("Canvas/Button"), &button);
  EXPECT_EQ(second.Path(), "Canvas/Slot[1]");
  EXPECT_EQ(button.Path(), "Canvas/Button");
  EXPECT_EQ(scene.Find("Canvas/Nothing"), nullptr);
}

TEST_F(SceneTest, FrameOrderOfTheLoop) {
  SceneManager manager;
  auto scene = std::make_unique<Scene>();
  SceneObject& o = scene->CreateObject("A");
  AddRecorder(o, "A");
  // Ownership moves to the manager and the local pointer becomes null, but the reference o stays
  // valid because the Scene itself does not move.
  manager.Install(std::move(scene));
  Loop loop(manager);
  GetTime().fixedDeltaTime = 0.02f;
  Journal().clear();
  // 0.045 holds two steps of 0.02 and leaves 0.005. OnStart comes before the first fixed step,
  // even in the frame where the script starts.
  loop.Frame(0.045f);  // two fixed steps, remainder carried
  EXPECT_EQ(Journal(), (std::vector<std::string>{"A:OnStart", "A:OnFixedStep", "A:OnFixedStep", "A:OnUpdate",
                                                 "A:OnLateUpdate"}));
  Journal().clear();
  loop.Frame(0.016f);  // 0.005 + 0.016 crosses one more step
  EXPECT_EQ(Journal(), (std::vector<std::string>{"A:OnFixedStep", "A:OnUpdate", "A:OnLateUpdate"}));
  // At zero time scale no fixed step comes due, yet OnUpdate and OnLateUpdate still run, with a
  // deltaTime of 0.
  GetTime().timeScale = 0.0f;
  Journal().clear();
  loop.Frame(0.5f);
  EXPECT_EQ(Journal(), (std::vector<std::string>{"A:OnUpdate", "A:OnLateUpdate"}));
  EXPECT_FLOAT_EQ(GetTime().deltaTime, 0.0f);
}

TEST_F(SceneTest, HugeFrameIsClampedAndHiddenPageFrameIsOneStep) {
  SceneManager manager;
  manager.Install(std::make_unique<Scene>());
  Loop loop(manager);
  loop.Frame(30.0f);
  EXPECT_FLOAT_EQ(GetTime().unscaledDeltaTime, GetTime().maxDeltaTime);
  // Applies to the next frame only: the same 30 seconds now count as one fixed step instead of
  // maxDeltaTime.
  loop.ClampNextFrame();
  loop.Frame(30.0f);
  EXPECT_FLOAT_EQ(GetTime().unscaledDeltaTime, GetTime().fixedDeltaTime);
}

TEST_F(SceneTest, RoutineResumesFromTheNextFrameAndStopsWithItsOwner) {
  SceneManager manager;
  Scene& scene = manager.Install(std::make_unique<Scene>());
  SceneObject& o = scene.CreateObject("A");
  auto& r = AddRecorder(o, "A");
  int runs = 0;
  // The callback returns true to be called again, and it is tied to the recorder as its owner.
  scene.StartRoutine(&r, [&] {
    ++runs;
    return true;
  });
  Loop loop(manager);
  loop.Frame(0.016f);
  loop.Frame(0.016f);
  EXPECT_EQ(runs, 2);
  scene.Destroy(&o);
  loop.Frame(0.016f);  // removed at this frame's end; the routine ran this frame
  loop.Frame(0.016f);
  EXPECT_EQ(runs, 3);
}

TEST_F(SceneTest, ScriptErrorsAreContainedAndCounted) {
  SceneManager manager;
  Scene& scene = manager.Install(std::make_unique<Scene>());
  SceneObject& o = scene.CreateObject("A");
  o.AddComponent<testsupport::ThrowingScript>();
  AddRecorder(o, "B");
  ResetRuntimeErrors();
  Loop loop(manager);
  loop.Frame(0.016f);
  loop.Frame(0.016f);
  // One error per frame over two frames: the throwing script is still called in the second frame,
  // and the recorder added after it gets its updates in both.
  EXPECT_EQ(RuntimeErrorCount(), 2);
  EXPECT_EQ(std::count(Journal().begin(), Journal().end(), "B:OnUpdate"), 2);
}

TEST_F(SceneTest, ComponentRemovedDuringStartsIsSkippedThenDeletedAtFrameEnd) {
  SceneManager manager;
  Scene& scene = manager.Install(std::make_unique<Scene>());
  SceneObject& o = scene.CreateObject("A");
  auto& remover = o.AddComponent<RemoverScript>();
  auto& victim = AddRecorder(o, "V");  // queued to start after the remover
  remover.victim = &victim;
  Ref<RecorderScript> ref(&victim);
  Journal().clear();
  Loop loop(manager);
  loop.Frame(0.016f);
  EXPECT_EQ(std::count(Journal().begin(), Journal().end(), "V:OnStart"), 0);
  // Lookup already misses the removed component, while the handle below tests that its memory has
  // been released too.
  EXPECT_EQ(o.GetComponent<RecorderScript>(), nullptr);
  EXPECT_FALSE(ref);  // deleted at the end of that frame
}

TEST_F(SceneTest, RemovalsAnywhereKeepEveryListInCreationOrder) {
  // Objects removed from the middle and the end of the lists, a lone component, a second round
  // started by an OnDestroy, then objects made and removed again over the closed-up lists.
  SceneManager manager;
  Scene& scene = manager.Install(std::make_unique<Scene>());
  Loop loop(manager);
  std::vector<SceneObject*> objects;
  const auto make = [&](const std::string& name) {
    SceneObject& o = scene.CreateObject(name);
    AddRecorder(o, name);
    // Entries are never erased, so indices stay fixed and N0 lands at 10. Pointers to destroyed
    // objects dangle and must not be used again.
    objects.push_back(&o);
    return &o;
  };
  for (int i = 0; i < 10; ++i)
    make("O" + std::to_string(i));
  // Destroying O4 also takes O0, the first object, during the second round at the end of the
  // frame.
  objects[4]->AddComponent<ChainDestroyScript>().next = objects[0];
  const auto names = [&] {
    std::string out;
    for (RecorderScript* r : scene.FindAll<RecorderScript>())
      out += r->label + " ";
    return out;
  };
  // Runs a whole frame, so pending destroys would be carried out in it as well; the removals below
  // get a frame of their own first.
  const auto updated = [&] {
    Journal().clear();
    loop.Frame(0.016f);
    // ":OnUpdate" has nine characters, so "O3:OnUpdate" gives "O3". OnLateUpdate lines do not end
    // in that text and are skipped.
    std::string out;
    for (const std::string& line : Journal())
      if (line.size() > 9 && line.compare(line.size() - 9, 9, ":OnUpdate") == 0)
        out += line.substr(0, line.size() - 9) + " ";
    return out;
  };
  EXPECT_EQ(updated(), "O0 O1 O2 O3 O4 O5 O6 O7 O8 O9 ");

  scene.Destroy(objects[9]);
  scene.Destroy(objects[4]);
  scene.Destroy(objects[2]);
  scene.Destroy(objects[7]->GetComponent<RecorderScript>());
  loop.Frame(0.016f);
  EXPECT_EQ(names(), "O1 O3 O5 O6 O8 ");
  // Ten objects minus O9, O4, O2 and the chained O0 leaves six.
  EXPECT_EQ(scene.ObjectCount(), 6u);  // O7 stays without its script
  EXPECT_EQ(updated(), "O1 O3 O5 O6 O8 ");

  make("N0");
  make("N1");
  scene.Destroy(objects[10]);  // N0
  scene.Destroy(objects[5]);
  loop.Frame(0.016f);
  EXPECT_EQ(names(), "O1 O3 O6 O8 N1 ");
  EXPECT_EQ(updated(), "O1 O3 O6 O8 N1 ");
  std::string order;
  for (SceneObject* o : scene.AllObjects())
    order += o->Name() + " ";
  EXPECT_EQ(order, "O1 O3 O6 O7 O8 N1 ");
}

TEST_F(SceneTest, SendMessageCallsRegisteredMethods) {
  Scene scene;
  SceneObject& o = scene.CreateObject("A");
  AddRecorder(o, "A");
  // The return value counts the calls made: one for the recorder's registered method, zero for an
  // unknown name.
  EXPECT_EQ(o.SendMessage("Ping"), 1);
  EXPECT_EQ(o.SendMessage("Nope"), 0);
  EXPECT_EQ(Journal().back(), "A:Ping");
}

TEST_F(SceneTest, TeardownDisablesAndDestroysEveryScript) {
  {
    // The inner scope destroys the scene without an EndOfFrame, so the callbacks must come from
    // its destructor.
    Scene scene;
    AddRecorder(scene.CreateObject("A"), "A");
    Journal().clear();
  }
  EXPECT_EQ(Journal(), (std::vector<std::string>{"A:OnDisable", "A:OnDestroy"}));
}

}  // namespace
