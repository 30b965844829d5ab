#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/assets/Json.h"
#include "engine/assets/SceneLoader.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/loop/Loop.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "support/ExpectNear.h"

using namespace engine;
using testsupport::ExpectNear;

namespace {

// One list for the whole program, created on first use; it outlives scenes and tests, so leftovers
// stay until a clear or Take() removes them.
std::vector<std::string>& Log() {
  static std::vector<std::string> log;
  return log;
}

/// Writes "label:Kind:otherColliderObject/otherObject:otherTag" for every trigger callback.
class TriggerProbe : public Script {
  BG_COMPONENT(TriggerProbe, Script)

 public:
  // Names the probe rather than its object, so several probes on one object can be told apart in
  // the log.
  std::string label = "?";
  bool logStay = true;
  // Runs after the enter has been logged, so whatever it causes, such as a leave from removing the
  // other collider, appears behind that enter.
  std::function<void(const TriggerContact&)> onEnter;
  std::function<void()> onFixedStep;

  bool handles = true;  ///< what HandlesTriggers() answers

  bool HandlesTriggers() const override { return handles; }
  void OnTriggerEnter(const TriggerContact& c) override {
    Record("Enter", c);
    if (onEnter) onEnter(c);
  }
  void OnTriggerStay(const TriggerContact& c) override {
    if (logStay) Record("Stay", c);
  }
  void OnTriggerLeave(const TriggerContact& c) override { Record("Leave", c); }
  void OnFixedStep() override {
    if (onFixedStep) onFixedStep();
  }

 private:
  // The collider's object and the object that stands for the whole other side are logged
  // separately, because they differ when the collider sits on a child of the body, as in
  // "Hitbox/Enemy". The tag belongs to the second of them.
  void Record(const char* kind, const TriggerContact& c) {
    Log().push_back(label + ":" + kind + ":" + c.other->Object().Name() + "/" + c.otherObject->Name() + ":" +
                    c.otherTag);
  }
};

/// Takes enters and leaves and leaves stays to the default.
class EnterLeaveProbe : public Script {
  BG_COMPONENT(EnterLeaveProbe, Script)

 public:
  std::function<void()> onEnter;
  bool HandlesTriggers() const override { return true; }
  void OnTriggerEnter(const TriggerContact& c) override {
    Log().push_back(Object().Name() + ":Enter:" + c.otherObject->Name());
    if (onEnter) onEnter();
  }
  void OnTriggerLeave(const TriggerContact& c) override {
    Log().push_back(Object().Name() + ":Leave:" + c.otherObject->Name());
  }
};

}  // namespace

BG_REGISTER_AS(TriggerProbe, "PhysicsTestTriggerProbe");
BG_REGISTER_AS(EnterLeaveProbe, "PhysicsTestEnterLeaveProbe");

namespace {

// Scripts that override trigger callbacks and leave HandlesTriggers() alone.
class EnterOnly : public Script {
  BG_COMPONENT(EnterOnly, Script)

 public:
  void OnTriggerEnter(const TriggerContact& c) override {
    // Uses the type of the actual object, so a subclass that inherits this method logs under its
    // own name.
    Log().push_back(Type().name + ":Enter:" + c.otherObject->Name());
  }
};
// Adds nothing itself: the override is inherited, and registration has to see it all the same.
class EnterOnlyChild : public EnterOnly {
  BG_COMPONENT(EnterOnlyChild, EnterOnly)
};
class ProtectedLeave : public Script {
  BG_COMPONENT(ProtectedLeave, Script)

 protected:
  // Access control does not affect virtual dispatch, so a call through the base class reaches this
  // protected override.
  void OnTriggerLeave(const TriggerContact& c) override {
    Log().push_back("ProtectedLeave:Leave:" + c.otherObject->Name());
  }
};
class NoTriggerCallbacks : public Script {
  BG_COMPONENT(NoTriggerCallbacks, Script)

 public:
  void OnFixedStep() override {}
};

}  // namespace

// The names given here are what Type().name yields in the log, for instance
// "PhysicsTestEnterOnly:Enter:Zone".
BG_REGISTER_AS(EnterOnly, "PhysicsTestEnterOnly");
BG_REGISTER_AS(EnterOnlyChild, "PhysicsTestEnterOnlyChild");
BG_REGISTER_AS(ProtectedLeave, "PhysicsTestProtectedLeave");
BG_REGISTER_AS(NoTriggerCallbacks, "PhysicsTestNoTriggerCallbacks");

namespace {

using Lines = std::vector<std::string>;

// Fixed step of a fiftieth of a second; a speed of 5 moves a body 0.1 per step.
constexpr float kDt = 0.02f;

class PhysicsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Log().clear();
    // The clock is global and would otherwise carry over from an earlier test.
    GetTime() = Time{};
  }

  // May be called several times for one object; each call adds another probe, and the order of
  // adding is the order in which they hear callbacks.
  static TriggerProbe& Probe(SceneObject& o, const std::string& label) {
    auto& p = o.AddComponent<TriggerProbe>();
    p.label = label;
    return p;
  }
  /// A static trigger box with a probe labelled by the object's name.
  static SceneObject& Zone(Scene& scene, const std::string& name, Vec3 position,
                           SceneNode* parent = nullptr) {
    SceneObject& o = scene.CreateObject(name, parent);
    o.Node().SetPosition(position);
    auto& box = o.AddComponent<BoxCollider>();
    box.isTrigger = true;
    // Full size 2, so a zone at the origin reaches from -1 to 1 on each axis.
    box.size = Vec3(2.0f);
    Probe(o, name);
    return o;
  }
  /// A weightless-by-gravity body with a solid unit sphere and a probe.
  static SceneObject& Mover(Scene& scene, const std::string& name, Vec3 position, float radius = 0.5f) {
    SceneObject& o = scene.CreateObject(name);
    // The name "Player" also brings the tag of that name, which is why such log lines end in
    // "Player/Player:Player".
    o.SetTag(name == "Player" ? "Player" : "Untagged");
    o.Node().SetPosition(position);
    o.AddComponent<RigidBody>().useGravity = false;
    o.AddComponent<SphereCollider>().radius = radius;
    Probe(o, name);
    return o;
  }
  static Lines Take() {
    Lines out;
    // The swap hands over the lines so far and leaves the log empty, so the next call covers just
    // what came after.
    out.swap(Log());
    return out;
  }
};

// ---- triggers ----------------------------------------------------------------------------------

TEST_F(PhysicsTest, EnterStayLeavePairUpThroughEveryWayOfEnding) {
  // The second action reverses the first, so a case can check that a closed pair opens again with
  // a fresh enter.
  struct Case {
    const char* name;
    std::function<void(SceneObject& area, SceneObject& zone, SceneObject& player)> end;
    std::function<void(SceneObject& area, SceneObject& zone, SceneObject& player)> undo;
  };
  const std::vector<Case> cases = {
      {"player walks out",
       [](auto&, auto&, SceneObject& p) {
         p.Node().SetPosition({10, 0, 0});
       },
       [](auto&, auto&, SceneObject& p) {
         p.Node().SetPosition({0, 0, 0});
       }},
      {"player collider disabled",
       [](auto&, auto&, SceneObject& p) { p.GetComponent<Collider>()->SetEnabled(false); },
       [](auto&, auto&, SceneObject& p) { p.GetComponent<Collider>()->SetEnabled(true); }},
      {"zone collider disabled",
       [](auto&, SceneObject& z, auto&) { z.GetComponent<Collider>()->SetEnabled(false); },
       [](auto&, SceneObject& z, auto&) { z.GetComponent<Collider>()->SetEnabled(true); }},
      {"player deactivated", [](auto&, auto&, SceneObject& p) { p.SetActive(false); },
       [](auto&, auto&, SceneObject& p) { p.SetActive(true); }},
      {"zone's parent deactivated", [](SceneObject& a, auto&, auto&) { a.SetActive(false); },
       [](SceneObject& a, auto&, auto&) { a.SetActive(true); }},
  };
  // The zone was created before the player, so its side is told first, in all three phases.
  const Lines enter = {"Zone:Enter:Player/Player:Player", "Player:Enter:Zone/Zone:Untagged"};
  const Lines stay = {"Zone:Stay:Player/Player:Player", "Player:Stay:Zone/Zone:Untagged"};
  const Lines leave = {"Zone:Leave:Player/Player:Player", "Player:Leave:Zone/Zone:Untagged"};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The pair is still open when a case ends, so anything logged while the old scene is torn down
    // must not reach this one.
    Log().clear();
    Scene scene;
    SceneObject& area = scene.CreateObject("Area");
    SceneObject& zone = Zone(scene, "Zone", {0, 0, 0}, &area.Node());
    SceneObject& player = Mover(scene, "Player", {0.5f, 0, 0});
    scene.Physics().Step(kDt);
    EXPECT_EQ(Take(), enter);
    scene.Physics().Step(kDt);
    EXPECT_EQ(Take(), stay);
    c.end(area, zone, player);
    scene.Physics().Step(kDt);
    EXPECT_EQ(Take(), leave);
    scene.Physics().Step(kDt);
    EXPECT_EQ(Take(), Lines{});
    c.undo(area, zone, player);
    scene.Physics().Step(kDt);
    EXPECT_EQ(Take(), enter);
  }
}

TEST_F(PhysicsTest, DestroyedSidesLeaveOnceAndNeverDangle) {
  struct Case {
    const char* name;
    std::function<void(Scene&, SceneObject& zone, SceneObject& player)> act;
    Lines expected;  // everything logged from the act on, through the end of the frame and one more step
  };
  const std::vector<Case> cases = {
      // The destroyed player still exists at the next step: both sides hear the leave then.
      {"player destroyed, step before the frame ends",
       [](Scene& s, auto&, SceneObject& p) {
         // Destroy takes effect at the end of the frame; until then the object exists but no
         // longer counts for overlaps, so the step closes the pair.
         s.Destroy(&p);
         s.Physics().Step(kDt);
       },
       {"Zone:Leave:Player/Player:Player", "Player:Leave:Zone/Zone:Untagged"}},
      // Removed before any step: the leave goes out during removal, to the side that survives.
      {"player destroyed, removed at once",
       [](Scene& s, auto&, SceneObject& p) { s.Destroy(&p); },
       {"Zone:Leave:Player/Player:Player"}},
      // Only the collider goes: the zone's own script survives and hears the leave as well.
      {"zone collider destroyed",
       [](Scene& s, SceneObject& z, auto&) {
         // The cast selects the Destroy overload for components, which leaves the zone object and
         // its probe in place.
         s.Destroy(static_cast<Component*>(z.GetComponent<Collider>()));
       },
       {"Zone:Leave:Player/Player:Player", "Player:Leave:Zone/Zone:Untagged"}},
      {"player collider removed now",
       [](Scene&, auto&, SceneObject& p) { p.RemoveComponentNow(p.GetComponent<Collider>()); },
       {"Zone:Leave:Player/Player:Player", "Player:Leave:Zone/Zone:Untagged"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Log().clear();
    Scene scene;
    SceneObject& zone = Zone(scene, "Zone", {0, 0, 0});
    SceneObject& player = Mover(scene, "Player", {0.5f, 0, 0});
    for (auto* p : {zone.GetComponent<TriggerProbe>(), player.GetComponent<TriggerProbe>()})
      p->logStay = false;
    scene.Physics().Step(kDt);
    ASSERT_EQ(Take().size(), 2u);
    c.act(scene, zone, player);
    // Carries out the pending removals. The step after it shows that the leave is not sent a
    // second time.
    scene.EndOfFrame(0.0f);
    scene.Physics().Step(kDt);
    EXPECT_EQ(Take(), c.expected);
    // A pair left behind would refer to a collider that no longer exists.
    EXPECT_EQ(scene.Physics().TriggerPairCount(), 0u);
  }
}

TEST_F(PhysicsTest, BodySideReachesBothObjectsAndNamesTheBodyOwner) {
  Scene scene;
  SceneObject& zone = Zone(scene, "Zone", {0, 0, 0});
  zone.SetTag("Zone");
  SceneObject& enemy = scene.CreateObject("Enemy");
  enemy.SetTag("Enemy");
  enemy.Node().SetPosition({3, 0, 0});
  enemy.AddComponent<RigidBody>().useGravity = false;
  auto& own = enemy.AddComponent<SphereCollider>();  // the body's own trigger, overlapping its hitbox only
  own.isTrigger = true;
  own.radius = 1.5f;
  Probe(enemy, "EnemyRoot");
  SceneObject& hitbox = scene.CreateObject("Hitbox", &enemy.Node());
  // Puts the hitbox centre at 3 - 1.6 = 1.4, so it spans 0.9 to 1.9 and dips into the zone, which
  // ends at 1. The body's own trigger starts at 1.5 and stays clear of the zone.
  hitbox.Node().SetLocalPosition({-1.6f, 0, 0});
  auto& hit = hitbox.AddComponent<SphereCollider>();
  hit.radius = 0.5f;
  Probe(hitbox, "Hitbox");
  Collider* seenByZone = nullptr;
  zone.GetComponent<TriggerProbe>()->onEnter = [&](const TriggerContact& c) { seenByZone = c.other; };

  scene.Physics().Step(kDt);
  // The hitbox's object hears the callback first, then the object that owns the body. The zone
  // gets one enter, with the collider from the child but the object and tag from the body owner.
  EXPECT_EQ(Take(), (Lines{"Zone:Enter:Hitbox/Enemy:Enemy", "Hitbox:Enter:Zone/Zone:Zone",
                           "EnemyRoot:Enter:Zone/Zone:Zone"}));
  EXPECT_EQ(seenByZone, &hit);
  // The body's trigger and its hitbox overlap between 1.5 and 1.9, yet colliders of one body do
  // not form a pair.
  EXPECT_EQ(scene.Physics().TriggerPairCount(), 1u);
}

TEST_F(PhysicsTest, ScriptsThatDoNotHandleTriggersAreSkippedAndTheRestKeepTheirOrder) {
  // A body whose root carries scripts that do not handle triggers between ones that do, as an
  // enemy's providers sit between its views; the zone's side has none that handle them at all.
  Scene scene;
  SceneObject& zone = Zone(scene, "Zone", {0, 0, 0});
  // With the zone's one probe opted out, the pair must still be tracked and reported to the mover.
  zone.GetComponent<TriggerProbe>()->handles = false;
  SceneObject& mover = Mover(scene, "Mover", {0.5f, 0, 0});
  Probe(mover, "Quiet").handles = false;
  Probe(mover, "Late");
  Probe(mover, "Quiet2").handles = false;

  // The three steps give enter, stay and leave in turn. Probes hear each phase in the order they
  // were added, with the quiet ones left out.
  scene.Physics().Step(kDt);
  scene.Physics().Step(kDt);
  mover.Node().SetPosition({10, 0, 0});
  scene.Physics().Step(kDt);
  EXPECT_EQ(Take(), (Lines{"Mover:Enter:Zone/Zone:Untagged", "Late:Enter:Zone/Zone:Untagged",
                           "Mover:Stay:Zone/Zone:Untagged", "Late:Stay:Zone/Zone:Untagged",
                           "Mover:Leave:Zone/Zone:Untagged", "Late:Leave:Zone/Zone:Untagged"}));
  EXPECT_EQ(scene.Physics().TriggerPairCount(), 0u);
}

// Overriding a callback is all it takes: the registration finds it (inherited ones, and ones a script
// hides as protected, too), so no override goes without calls for want of a flag.
TEST_F(PhysicsTest, ScriptsThatOverrideATriggerCallbackGetTheirCallbacks) {
  EXPECT_TRUE(EnterOnly::StaticType().overridesTriggerCallbacks);
  EXPECT_TRUE(EnterOnlyChild::StaticType().overridesTriggerCallbacks);
  EXPECT_TRUE(ProtectedLeave::StaticType().overridesTriggerCallbacks);
  EXPECT_FALSE(NoTriggerCallbacks::StaticType().overridesTriggerCallbacks);
  EXPECT_FALSE(Script::StaticType().overridesTriggerCallbacks);

  Scene scene;
  SceneObject& zone = scene.CreateObject("Zone");
  auto& box = zone.AddComponent<BoxCollider>();
  box.isTrigger = true;
  box.size = Vec3(2.0f);
  SceneObject& mover = scene.CreateObject("Mover");
  mover.Node().SetPosition({0.5f, 0, 0});
  mover.AddComponent<RigidBody>().useGravity = false;
  mover.AddComponent<SphereCollider>().radius = 0.5f;
  mover.AddComponent<NoTriggerCallbacks>();
  mover.AddComponent<EnterOnly>();
  mover.AddComponent<EnterOnlyChild>();
  mover.AddComponent<ProtectedLeave>();
  // Neither class overrides HandlesTriggers(), so the default answer has to follow the flag found
  // at registration.
  EXPECT_FALSE(mover.GetComponent<NoTriggerCallbacks>()->HandlesTriggers());
  EXPECT_TRUE(mover.GetComponent<EnterOnlyChild>()->HandlesTriggers());

  scene.Physics().Step(kDt);
  mover.Node().SetPosition({10, 0, 0});
  scene.Physics().Step(kDt);
  EXPECT_EQ(Take(), (Lines{"PhysicsTestEnterOnly:Enter:Zone", "PhysicsTestEnterOnlyChild:Enter:Zone",
                           "ProtectedLeave:Leave:Zone"}));
}

TEST_F(PhysicsTest, StaysGoOnlyToScriptsThatTakeThemEvenOnesAddedMidStep) {
  // Two pairs whose scripts leave stays to the default: enters and leaves still reach them. In the
  // step that pair A opens, its enter callback gives M, a side of pair B (open, later in the order),
  // a script that takes stays: it hears B's stay in that same step, and every step after.
  Scene scene;
  // Plain unit boxes without a RigidBody: a trigger and a solid collider pair up even when neither
  // belongs to a body.
  const auto object = [&](const std::string& name, Vec3 at, bool trigger) -> SceneObject& {
    SceneObject& o = scene.CreateObject(name);
    o.Node().SetPosition(at);
    auto& box = o.AddComponent<BoxCollider>();
    box.isTrigger = trigger;
    o.AddComponent<EnterLeaveProbe>();
    return o;
  };
  SceneObject& zoneA = object("ZoneA", {20, 0, 0}, true);  // lowest sequence: pair A comes first
  SceneObject& zoneB = object("ZoneB", {0, 0, 0}, true);
  SceneObject& m = object("M", {0.5f, 0, 0}, false);
  object("N", {10, 0, 0}, false);
  zoneA.GetComponent<EnterLeaveProbe>()->onEnter = [&] {
    // The check keeps a repeated enter from adding a second probe, which would double the stay
    // lines.
    if (m.GetComponent<TriggerProbe>() == nullptr) Probe(m, "Late");
  };

  scene.Physics().Step(kDt);
  scene.Physics().Step(kDt);
  // On the second step the pair is still open, but no script on either side overrides the stay, so
  // nothing is logged.
  EXPECT_EQ(Take(), (Lines{"ZoneB:Enter:M", "M:Enter:ZoneB"}));
  zoneA.Node().SetPosition({10.5f, 0, 0});
  scene.Physics().Step(kDt);
  scene.Physics().Step(kDt);
  EXPECT_EQ(Take(), (Lines{"ZoneA:Enter:N", "N:Enter:ZoneA", "Late:Stay:ZoneB/ZoneB:Untagged",
                           "Late:Stay:ZoneB/ZoneB:Untagged"}));
  zoneB.Node().SetPosition({-20, 0, 0});
  scene.Physics().Step(kDt);
  // The late probe hears the leave although the pair's enter happened before it existed.
  EXPECT_EQ(Take(), (Lines{"ZoneB:Leave:M", "M:Leave:ZoneB", "Late:Leave:ZoneB/ZoneB:Untagged"}));
}

TEST_F(PhysicsTest, OrderFollowsCreationAndLeavesComeFirst) {
  // The scenario is a function so that it can run twice; equal logs from two separate scenes show
  // that the order does not hang on chance, such as memory addresses.
  const auto run = [] {
    Scene scene;
    SceneObject& t1 = Zone(scene, "T1", {0, 0, 0});
    Zone(scene, "T2", {10, 0, 0});
    SceneObject& m1 = Mover(scene, "M1", {10, 0, 0});
    SceneObject& m2 = Mover(scene, "M2", {100, 0, 0});
    SceneObject& t3 = Zone(scene, "T3", {1, 0, 0});  // a trigger on a trigger: one pair, both hear it
    for (auto* p : scene.FindAll<TriggerProbe>())
      p->logStay = false;
    (void)t1;
    (void)t3;
    scene.Physics().Step(kDt);
    Lines first = Take();
    m1.Node().SetPosition({50, 0, 0});
    // M2 now spans -1.1 to -0.1: it overlaps T1, which starts at -1, but falls short of T3, which
    // starts at 0. So one new pair opens.
    m2.Node().SetPosition({-0.6f, 0, 0});
    scene.Physics().Step(kDt);
    Lines second = Take();
    return std::make_pair(first, second);
  };
  const auto [first, second] = run();
  // Pairs are ordered by their earlier-created side: T1 with T3 precedes T2 with M1, although T3
  // was made last.
  EXPECT_EQ(first, (Lines{"T1:Enter:T3/T3:Untagged", "T3:Enter:T1/T1:Untagged", "T2:Enter:M1/M1:Untagged",
                          "M1:Enter:T2/T2:Untagged"}));
  // (T1, M2) is the older pair, but this step's leaves go out before its enters.
  EXPECT_EQ(second, (Lines{"T2:Leave:M1/M1:Untagged", "M1:Leave:T2/T2:Untagged", "T1:Enter:M2/M2:Untagged",
                           "M2:Enter:T1/T1:Untagged"}));
  EXPECT_EQ(run(), std::make_pair(first, second));
}

// Two static triggers that never move keep their pair without being tested again; every way the
// resting one can change still ends the pair (and undoing it starts it again), and its stays keep
// their place in the order among the pairs of a body that is tested every step.
TEST_F(PhysicsTest, PairsOfCollidersAtRestFollowEveryChangeOfThem) {
  struct Case {
    const char* name;
    std::function<void(SceneObject& holder, BoxCollider& box)> change;
    std::function<void(SceneObject& holder, BoxCollider& box)> undo;
  };
  const std::vector<Case> cases = {
      {"its parent moved",
       [](SceneObject& h, BoxCollider&) {
         h.Node().SetPosition({10, 0, 0});
       },
       [](SceneObject& h, BoxCollider&) {
         h.Node().SetPosition({0, 0, 0});
       }},
      {"its size shrunk", [](SceneObject&, BoxCollider& b) { b.size = Vec3(0.2f); },
       [](SceneObject&, BoxCollider& b) { b.size = Vec3(2.0f); }},
      {"its centre moved",
       [](SceneObject&, BoxCollider& b) {
         b.center = {10, 0, 0};
       },
       [](SceneObject&, BoxCollider& b) { b.center = Vec3(0.0f); }},
      {"disabled", [](SceneObject&, BoxCollider& b) { b.SetEnabled(false); },
       [](SceneObject&, BoxCollider& b) { b.SetEnabled(true); }},
      {"ignoring every layer", [](SceneObject&, BoxCollider& b) { b.ignoreLayers.bits = ~0u; },
       [](SceneObject&, BoxCollider& b) { b.ignoreLayers.bits = 0; }},
  };
  // Creation order A, Player, B: the pairs (A, Player), (A, B), (Player, B).
  const Lines stays = {"A:Stay:Player/Player:Player", "Player:Stay:A/A:Untagged",
                       "A:Stay:B/B:Untagged",         "B:Stay:A/A:Untagged",
                       "Player:Stay:B/B:Untagged",    "B:Stay:Player/Player:Player"};
  const Lines leaves = {"A:Leave:B/B:Untagged",        "B:Leave:A/A:Untagged",
                        "Player:Leave:B/B:Untagged",   "B:Leave:Player/Player:Player",
                        "A:Stay:Player/Player:Player", "Player:Stay:A/A:Untagged"};
  const Lines enters = {"A:Stay:Player/Player:Player", "Player:Stay:A/A:Untagged",
                        "A:Enter:B/B:Untagged",        "B:Enter:A/A:Untagged",
                        "Player:Enter:B/B:Untagged",   "B:Enter:Player/Player:Player"};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Log().clear();
    Scene scene;
    Zone(scene, "A", {0, 0, 0});
    Mover(scene, "Player", {0.5f, 0, 0});
    SceneObject& holder = scene.CreateObject("Holder");
    SceneObject& b = Zone(scene, "B", {1.5f, 0, 0}, &holder.Node());
    BoxCollider& box = *b.GetComponent<BoxCollider>();
    scene.Physics().Step(kDt);
    Take();
    for (int step = 0; step < 3; ++step) {  // A and B come to rest, then are left alone
      scene.Physics().Step(kDt);
      EXPECT_EQ(Take(), stays) << "step " << step;
    }
    c.change(holder, box);
    scene.Physics().Step(kDt);
    EXPECT_EQ(Take(), leaves);
    c.undo(holder, box);
    scene.Physics().Step(kDt);
    EXPECT_EQ(Take(), enters);
    for (int step = 0; step < 3; ++step) {
      scene.Physics().Step(kDt);
      EXPECT_EQ(Take(), stays) << "after, step " << step;
    }
    EXPECT_EQ(scene.Physics().TriggerPairCount(), 3u);
  }
}

// A pile at rest: two overlapping static zones and a body standing in both, none of them taking
// stays, so no pair is tested or heard from while nothing changes. Every way one of them can change
// after a long rest still ends exactly its own pairs, and a change that ends nothing starts nothing.
TEST_F(PhysicsTest, ALongRestEndsOnlyThePairsOfWhatChanged) {
  struct Case {
    const char* name;
    std::function<void(Scene&, SceneObject& b, SceneObject& player)> change;
    Lines expected;
  };
  const Lines bLeavesPlayer = {"B:Leave:Player", "Player:Leave:B"};
  const Lines aAndBPart = {"A:Leave:B", "B:Leave:A"};
  const std::vector<Case> cases = {
      {"the player steps away",
       [](Scene&, auto&, SceneObject& p) {
         p.Node().SetPosition({10, 0, 0});
       },
       {"A:Leave:Player", "Player:Leave:A", "B:Leave:Player", "Player:Leave:B"}},
      {"B turns solid", [](Scene&, SceneObject& b, auto&) { b.GetComponent<Collider>()->isTrigger = false; },
       bLeavesPlayer},
      {"B ignores every layer",
       [](Scene&, SceneObject& b, auto&) { b.GetComponent<Collider>()->ignoreLayers.bits = ~0u; },
       {"A:Leave:B", "B:Leave:A", "B:Leave:Player", "Player:Leave:B"}},
      {"B shrinks away from the player, still touching A",
       [](Scene&, SceneObject& b, auto&) {
         auto& box = *b.GetComponent<BoxCollider>();
         box.center = {-1.0f, 0, 1.2f};
         box.size = Vec3(0.5f);
       },
       bLeavesPlayer},
      {"B destroyed",
       [](Scene& s, SceneObject& b, auto&) { s.Destroy(&b); },
       {"A:Leave:B", "B:Leave:A", "B:Leave:Player", "Player:Leave:B"}},
      {"B made part of a body where it lies",
       [](Scene&, SceneObject& b, auto&) {
         auto& body = b.AddComponent<RigidBody>();
         body.isKinematic = true;
       },
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Log().clear();
    Scene scene;
    const auto zone = [&](const std::string& name, Vec3 at) -> SceneObject& {
      SceneObject& o = scene.CreateObject(name);
      o.Node().SetPosition(at);
      auto& box = o.AddComponent<BoxCollider>();
      box.isTrigger = true;
      box.size = Vec3(2.0f);
      o.AddComponent<EnterLeaveProbe>();
      return o;
    };
    zone("A", {0, 0, 0});
    SceneObject& b = zone("B", {1.5f, 0, 0});
    SceneObject& player = scene.CreateObject("Player");
    player.Node().SetPosition({0.75f, 0, 0});
    auto& body = player.AddComponent<RigidBody>();
    body.isKinematic = true;
    player.AddComponent<SphereCollider>().radius = 0.5f;
    player.AddComponent<EnterLeaveProbe>();
    scene.Physics().Step(kDt);
    EXPECT_EQ(Take(), (Lines{"A:Enter:B", "B:Enter:A", "A:Enter:Player", "Player:Enter:A", "B:Enter:Player",
                             "Player:Enter:B"}));
    for (int step = 0; step < 5; ++step)
      scene.Physics().Step(kDt);
    EXPECT_EQ(Take(), Lines{});
    c.change(scene, b, player);
    scene.Physics().Step(kDt);
    EXPECT_EQ(Take(), c.expected);
    scene.EndOfFrame(0.0f);
    for (int step = 0; step < 3; ++step)
      scene.Physics().Step(kDt);
    EXPECT_EQ(Take(), Lines{}) << "after the change";
  }
}

TEST_F(PhysicsTest, CallbacksMayDestroyOrDisableWhatTheyTouch) {
  // A bullet overlapping two enemies destroys itself on its first hit: that enter still reaches the
  // enemy, the second enemy's enter never starts, and the one leave comes when the bullet is removed.
  {
    Scene scene;
    SceneObject& bullet = Zone(scene, "Bullet", {0, 0, 0});
    Mover(scene, "E1", {0.5f, 0, 0});
    Mover(scene, "E2", {-0.5f, 0, 0});
    // Destroy merely marks the bullet here, so its probe can finish this callback and the enemy
    // can still be given its name.
    bullet.GetComponent<TriggerProbe>()->onEnter = [&](const TriggerContact&) { scene.Destroy(&bullet); };
    scene.Physics().Step(kDt);
    EXPECT_EQ(Take(), (Lines{"Bullet:Enter:E1/E1:Untagged", "E1:Enter:Bullet/Bullet:Untagged"}));
    // Removal sends the leave to E1 alone: the bullet is gone, and E2, whose enter never started,
    // has nothing to close.
    scene.EndOfFrame(0.0f);
    EXPECT_EQ(Take(), (Lines{"E1:Leave:Bullet/Bullet:Untagged"}));
    scene.Physics().Step(kDt);
    EXPECT_EQ(Take(), Lines{});
  }
  // Disabling the other collider inside the enter: the leave follows at the next step.
  {
    Scene scene;
    SceneObject& zone = Zone(scene, "Zone", {0, 0, 0});
    Mover(scene, "Player", {0.5f, 0, 0});
    zone.GetComponent<TriggerProbe>()->onEnter = [](const TriggerContact& c) { c.other->SetEnabled(false); };
    scene.Physics().Step(kDt);
    EXPECT_EQ(Take(), (Lines{"Zone:Enter:Player/Player:Player", "Player:Enter:Zone/Zone:Untagged"}));
    scene.Physics().Step(kDt);
    EXPECT_EQ(Take(), (Lines{"Zone:Leave:Player/Player:Player", "Player:Leave:Zone/Zone:Untagged"}));
  }
  // Deleting the other collider inside the enter ends the pair at once, for the side that entered;
  // the other side never started, so it hears neither.
  {
    Scene scene;
    SceneObject& zone = Zone(scene, "Zone", {0, 0, 0});
    Mover(scene, "Player", {0.5f, 0, 0});
    zone.GetComponent<TriggerProbe>()->onEnter = [](const TriggerContact& c) {
      // Removal is immediate, unlike Destroy, so the pair is closed from within its own enter. The
      // zone then sees enter and leave in one step, which keeps its calls balanced.
      c.other->Object().RemoveComponentNow(c.other);
    };
    scene.Physics().Step(kDt);
    EXPECT_EQ(Take(), (Lines{"Zone:Enter:Player/Player:Player", "Zone:Leave:Player/Player:Player"}));
    scene.Physics().Step(kDt);
    EXPECT_EQ(Take(), Lines{});
  }
}

TEST_F(PhysicsTest, TriggerTouchingWhatItsBodyRestsAgainstCountsAsOverlap) {
  // An enemy's trigger as large as its solid collider still reports the wall that stops it.
  Scene scene;
  SceneObject& wall = scene.CreateObject("Wall");
  wall.SetTag("Wall");
  wall.Node().SetPosition({0, 0, 5});
  // The near face is at 5 - 0.5 = 4.5, which stops a sphere of radius 0.5 with its centre at 4.
  wall.AddComponent<BoxCollider>().size = {10, 4, 1};
  SceneObject& enemy = Mover(scene, "Enemy", {0, 0, 0});
  auto& trigger = enemy.AddComponent<SphereCollider>();
  trigger.isTrigger = true;
  trigger.radius = 0.5f;
  enemy.GetComponent<RigidBody>()->SetVelocity({0, 0, 5});
  enemy.GetComponent<TriggerProbe>()->logStay = false;
  // At 0.1 per step the wall is reached after 40 steps; the other 20 run in contact, where a
  // flickering overlap would log more than one enter.
  for (int i = 0; i < 60; ++i)
    scene.Physics().Step(kDt);
  EXPECT_NEAR(enemy.Node().Position().z, 4.0f, 1e-3f);
  EXPECT_EQ(Take(), (Lines{"Enemy:Enter:Wall/Wall:Wall"}));
}

// ---- bodies ------------------------------------------------------------------------------------

TEST_F(PhysicsTest, SolidBoxStopsABodyUntilItIsDisabled) {
  for (float yaw : {0.0f, 30.0f}) {
    SCOPED_TRACE(yaw);
    Scene scene;
    SceneObject& wall = scene.CreateObject("Wall");
    wall.Node().SetPosition({0, 0, 5});
    wall.Node().SetEuler({0, yaw, 0});
    auto& box = wall.AddComponent<BoxCollider>();
    box.size = {20, 4, 1};
    SceneObject& player = Mover(scene, "Player", {0, 0, 0});
    auto& body = *player.GetComponent<RigidBody>();
    body.SetVelocity({0, 0, 5});
    for (int i = 0; i < 60; ++i)
      scene.Physics().Step(kDt);
    // Resting on the wall's face: centre half the thickness plus the radius in front of it.
    const Vec3 normal = wall.Node().Forward();
    // Measured along the normal because on a yawed wall the body can slide sideways while it stays
    // in contact.
    EXPECT_NEAR(glm::dot(player.Node().Position() - wall.Node().Position(), normal), -1.0f, 1e-3f);
    EXPECT_LE(glm::dot(body.Velocity(), normal), 1e-4f);  // no speed left into the wall

    box.SetEnabled(false);
    // The wall took the approach speed away, so it is set again; 25 steps of 0.1 give the 2.5
    // checked below.
    body.SetVelocity({0, 0, 5});
    const float before = player.Node().Position().z;
    for (int i = 0; i < 25; ++i)
      scene.Physics().Step(kDt);
    EXPECT_NEAR(player.Node().Position().z, before + 2.5f, 1e-3f);
  }
}

TEST_F(PhysicsTest, OverlappingBodiesArePushedApart) {
  struct Case {
    const char* name;
    bool secondKinematic;
    // Shares go inversely with mass: 3 against 1 moves the heavier sphere a quarter of the
    // overlap, to -0.25, and the lighter one three quarters, to 1.75.
    float firstMass;
    float expectedFirstX;
    float expectedSecondX;
  };
  // Unit spheres 1 apart overlap by 1.
  const std::vector<Case> cases = {
      {"equal bodies move half each", false, 1.0f, -0.5f, 1.5f},
      {"a kinematic body pushes fully", true, 1.0f, -1.0f, 1.0f},
      {"the lighter body moves more", false, 3.0f, -0.25f, 1.75f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Scene scene;
    SceneObject& a = Mover(scene, "A", {0, 0, 0}, 1.0f);
    SceneObject& b = Mover(scene, "B", {1, 0, 0}, 1.0f);
    a.GetComponent<RigidBody>()->mass = c.firstMass;
    b.GetComponent<RigidBody>()->isKinematic = c.secondKinematic;
    scene.Physics().Step(kDt);
    ExpectNear(a.Node().Position(), {c.expectedFirstX, 0, 0}, 1e-3f);
    ExpectNear(b.Node().Position(), {c.expectedSecondX, 0, 0}, 1e-3f);
  }
}

TEST_F(PhysicsTest, CollidersOnLayersTheyIgnoreNeitherPairNorPush) {
  const PhysicsLayer crowd = PhysicsLayer::Named("Crowd");
  {
    SCOPED_TRACE("a crowd whose sensors ignore the crowd");
    // Two members overlapping: solid spheres on "Crowd", each with a trigger sensor on "Crowd" that
    // ignores "Crowd", standing in a zone on the default layer.
    Scene scene;
    Zone(scene, "Zone", {0, 0, 0});
    const auto member = [&](const std::string& name, Vec3 at) -> SceneObject& {
      SceneObject& o = Mover(scene, name, at);
      // Fetched before the sensor is added, while the solid sphere is the object's one
      // SphereCollider.
      o.GetComponent<SphereCollider>()->layer = crowd;
      auto& sensor = o.AddComponent<SphereCollider>();
      sensor.isTrigger = true;
      sensor.radius = 0.6f;
      sensor.layer = crowd;
      // Ignoring the crowd drops sensor against sensor and also sensor against the other member's
      // solid sphere, which is on the same layer.
      sensor.ignoreLayers.Add(crowd);
      return o;
    };
    // Centres 0.8 apart with radii of 0.5 overlap by 0.2; pushed out, they stand 1.0 apart.
    SceneObject& a = member("A", {-0.4f, 0, 0});
    SceneObject& b = member("B", {0.4f, 0, 0});
    scene.Physics().Step(kDt);
    // The bodies still push each other out; the sensors meet the zone and nothing of the other member.
    EXPECT_NEAR(b.Node().Position().x - a.Node().Position().x, 1.0f, 1e-3f);
    Lines log = Take();
    std::sort(log.begin(), log.end());
    EXPECT_EQ(log,
              (Lines{"A:Enter:Zone/Zone:Untagged", "A:Enter:Zone/Zone:Untagged", "B:Enter:Zone/Zone:Untagged",
                     "B:Enter:Zone/Zone:Untagged", "Zone:Enter:A/A:Untagged", "Zone:Enter:A/A:Untagged",
                     "Zone:Enter:B/B:Untagged", "Zone:Enter:B/B:Untagged"}));
    // Two colliders on each of two members, paired with the zone: 2 * 2 = 4. That is also why each
    // log line appears twice.
    EXPECT_EQ(scene.Physics().TriggerPairCount(), 4u);
  }
  {
    SCOPED_TRACE("a wall that ignores the crowd");
    // Either side's ignore is enough: a default body walks through a wall that ignores the default
    // layer, and a crowd body through a wall it ignores; a crowd body is stopped by an ordinary wall.
    for (const bool bodyIgnores : {false, true}) {
      Scene scene;
      SceneObject& wall = scene.CreateObject("Wall");
      wall.Node().SetPosition({1.5f, 0, 0});
      auto& box = wall.AddComponent<BoxCollider>();
      box.size = Vec3(1.0f);
      SceneObject& body = Mover(scene, "Body", {0, 0, 0});
      // A default-constructed PhysicsLayer is the default layer, the one both colliders are on in
      // this block.
      if (bodyIgnores)
        body.GetComponent<SphereCollider>()->ignoreLayers.Add(PhysicsLayer{});
      else
        box.ignoreLayers.Add(PhysicsLayer{});
      body.GetComponent<RigidBody>()->SetVelocity({50, 0, 0});
      scene.Physics().Step(kDt);  // 1 unit on: deep in the wall
      EXPECT_NEAR(body.Node().Position().x, 1.0f, 1e-4f);
      // Lifting both ignores lets the pair meet while it is already deep in contact. With the
      // speed at zero, the push alone moves the body back to the face at 1 less its radius, 0.5.
      box.ignoreLayers = {};
      body.GetComponent<SphereCollider>()->ignoreLayers = {};
      body.GetComponent<RigidBody>()->SetVelocity({0, 0, 0});
      scene.Physics().Step(kDt);  // meeting again, it is pushed out
      EXPECT_NEAR(body.Node().Position().x, 0.5f, 1e-3f);
    }
  }
}

TEST_F(PhysicsTest, VelocityWriteReplacesAndFrozenAxesStayPut) {
  Scene scene;
  SceneObject& player = Mover(scene, "Player", {0, 0, 0});
  auto& body = *player.GetComponent<RigidBody>();
  body.SetVelocity({3, 0, 0});
  scene.Physics().Step(kDt);
  body.SetVelocity({0, 0, 2});  // nothing of the old x speed survives
  EXPECT_EQ(body.Velocity(), Vec3(0, 0, 2));
  scene.Physics().Step(kDt);
  // 0.06 comes from the first step at speed 3, 0.04 from the second at speed 2.
  ExpectNear(player.Node().Position(), {0.06f, 0, 0.04f}, 1e-5f);
  body.SetVelocity(Vec3(0.0f));
  scene.Physics().Step(kDt);
  ExpectNear(player.Node().Position(), {0.06f, 0, 0.04f}, 1e-5f);

  body.freezePositionX = true;
  // Gravity is on while y is frozen, so any fall would show in the position or in the speed.
  body.useGravity = true;
  body.freezePositionY = true;
  body.SetVelocity({5, 0, 5});
  scene.Physics().Step(kDt);
  ExpectNear(player.Node().Position(), {0.06f, 0, 0.14f}, 1e-5f);
  EXPECT_EQ(body.Velocity().y, 0.0f);  // a frozen axis gathers no gravity either
}

TEST_F(PhysicsTest, GravityPullsBodiesOntoTheGroundAndOntoBoxes) {
  Scene scene;
  SceneObject& table = scene.CreateObject("Table");
  table.Node().SetPosition({5, 0.5f, 0});
  // A unit box centred at 0.5 has its top at 1, where the crate, also a unit box, comes to rest
  // with its centre at 1.5.
  table.AddComponent<BoxCollider>();
  SceneObject& ball = Mover(scene, "Ball", {0, 3, 0});
  SceneObject& crate = scene.CreateObject("Crate");
  crate.Node().SetPosition({5, 3, 0});
  crate.Node().SetEuler({0, 45, 0});
  // Gravity is on by default, so the crate needs no flag, unlike the ball from Mover.
  crate.AddComponent<RigidBody>();
  crate.AddComponent<BoxCollider>();
  ball.GetComponent<RigidBody>()->useGravity = true;
  for (int i = 0; i < 100; ++i)
    scene.Physics().Step(kDt);
  // No ground collider is created: the world itself holds bodies up at height 0, so the ball ends
  // at its radius.
  ExpectNear(ball.Node().Position(), {0, 0.5f, 0}, 1e-3f);
  ExpectNear(crate.Node().Position(), {5, 1.5f, 0}, 1e-3f);
  EXPECT_NEAR(ball.GetComponent<RigidBody>()->Velocity().y, 0.0f, 1e-4f);
  EXPECT_NEAR(crate.GetComponent<RigidBody>()->Velocity().y, 0.0f, 1e-4f);
}

TEST_F(PhysicsTest, LoopRunsFixedStepScriptsThenPhysics) {
  SceneManager manager;
  auto owned = std::make_unique<Scene>();
  // Taken before the pointer is moved. Moving a unique_ptr leaves the Scene at its address, so the
  // reference stays usable while the manager keeps the scene alive.
  Scene& scene = *owned;
  Zone(scene, "Zone", {0, 0, 1});
  SceneObject& player = Mover(scene, "Player", {0, 0, -5});
  auto& probe = *player.GetComponent<TriggerProbe>();
  probe.logStay = false;
  // The velocity written in OnFixedStep moves the body in that same fixed step.
  probe.onFixedStep = [&] { player.GetComponent<RigidBody>()->SetVelocity({0, 0, 250}); };
  manager.Install(std::move(owned));
  Loop loop(manager);
  // A frame of 0.02 must run one fixed step: at speed 250 that moves the player by 5, from -5 to
  // 0. The zone starts at z = 0, so the enter in the log shows that overlaps were found after the
  // move.
  loop.Frame(0.02f);
  EXPECT_NEAR(player.Node().Position().z, 0.0f, 1e-4f);
  EXPECT_EQ(Take(), (Lines{"Zone:Enter:Player/Player:Player", "Player:Enter:Zone/Zone:Untagged"}));
}

// ---- authoring ---------------------------------------------------------------------------------

TEST_F(PhysicsTest, CollidersAndBodiesLoadFromSceneJson) {
  Scene scene;
  LoadObjectsInto(scene, Json::parse(R"({"objects": [
    {"name": "Enemy", "components": [
      {"type": "RigidBody", "velocity": [1, 2, 3], "useGravity": false, "isKinematic": true, "mass": 2,
       "freezePositionY": true, "freezeRotationX": true},
      {"type": "CapsuleCollider", "radius": 0.3, "height": 1.8, "direction": 2, "isTrigger": true,
       "center": [0, 1, 0]},
      {"type": "BoxCollider", "size": [1, 2, 3]},
      {"type": "SphereCollider", "radius": 0.25, "layer": "Sensor", "ignoreLayers": ["Enemy", "Sensor"]}]}]})"),
                  "objects.json");
  SceneObject* enemy = scene.Find("Enemy");
  ASSERT_NE(enemy, nullptr);
  const auto* body = enemy->GetComponent<RigidBody>();
  EXPECT_EQ(body->Velocity(), Vec3(1, 2, 3));
  EXPECT_FALSE(body->useGravity);
  EXPECT_TRUE(body->isKinematic);
  EXPECT_EQ(body->mass, 2.0f);
  EXPECT_TRUE(body->freezePositionY);
  EXPECT_TRUE(body->freezeRotationX);
  const auto* capsule = enemy->GetComponent<CapsuleCollider>();
  EXPECT_EQ(capsule->direction, 2);
  EXPECT_TRUE(capsule->isTrigger);
  EXPECT_EQ(capsule->center, Vec3(0, 1, 0));
  EXPECT_EQ(enemy->GetComponent<BoxCollider>()->size, Vec3(1, 2, 3));
  const auto* sphere = enemy->GetComponent<SphereCollider>();
  EXPECT_EQ(sphere->radius, 0.25f);
  EXPECT_EQ(sphere->layer, PhysicsLayer::Named("Sensor"));
  EXPECT_TRUE(sphere->ignoreLayers.Has(PhysicsLayer::Named("Enemy")));
  EXPECT_TRUE(sphere->ignoreLayers.Has(PhysicsLayer::Named("Sensor")));
  EXPECT_FALSE(sphere->ignoreLayers.Has(PhysicsLayer{}));
  EXPECT_EQ(capsule->layer.Name(), "Default");
  EXPECT_EQ(enemy->GetComponents<Collider>().size(), 3u);

  // Each entry breaks one rule of the format, for example: the axis index must be 0 to 2, radius
  // and size not negative, mass not zero, ignoreLayers a list, and the base Collider cannot be
  // created by name.
  for (const char* bad :
       {R"({"type": "CapsuleCollider", "direction": 3})", R"({"type": "SphereCollider", "radius": -1})",
        R"({"type": "BoxCollider", "size": [1, -1, 1]})", R"({"type": "RigidBody", "mass": 0})",
        R"({"type": "Collider"})", R"({"type": "BoxCollider", "layer": 2})",
        R"({"type": "BoxCollider", "layer": ""})", R"({"type": "BoxCollider", "ignoreLayers": "Enemy"})"}) {
    SCOPED_TRACE(bad);
    // The surrounding document is well-formed, so the failure has to come from the component under
    // test.
    const std::string doc = std::string(R"({"objects": [{"name": "X", "components": [)") + bad + "]}]}";
    Scene other;
    EXPECT_THROW(LoadObjectsInto(other, Json::parse(doc), "bad.json"), LoadError);
  }
}

}  // namespace

// ---- contract --------------------------------------------------------------------------------

#if BRICKGUARD_ASSERT_ABORT
namespace {
using PhysicsDeathTest = PhysicsTest;
}  // namespace

// Compiled when asserts abort the process. The suite name ends in DeathTest, which makes
// GoogleTest run it ahead of ordinary suites.
TEST_F(PhysicsDeathTest, StepFromATriggerCallbackStops) {
  // Runs the check in a freshly started copy of the test program instead of a bare fork, which
  // matters if other threads exist.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DEATH(
      {
        Scene scene;
        SceneObject& zone = Zone(scene, "Zone", {0, 0, 0});
        Mover(scene, "Player", {0.5f, 0, 0});
        zone.GetComponent<TriggerProbe>()->onEnter = [&](const TriggerContact&) {
          // The outer step is still delivering this enter, so the call must end the process with
          // the message below; returning normally fails the test.
          scene.Physics().Step(kDt);
        };
        scene.Physics().Step(kDt);
      },
      "PhysicsWorld::Step called from inside a step");
}
#endif
