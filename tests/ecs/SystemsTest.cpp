/*
 * Takes groups of systems through their life over one world. Systems are added in order; Init
 * fills the fields named in ECS_FIELDS for all of them and then calls the init steps, Run makes
 * one pass, and Destroy calls the destroy steps of systems whose Init was reached. The small
 * systems here record their calls in containers owned by the test, so both order and absence can
 * be checked. An exception in a run step ends the pass with false and is logged, while one from
 * Init reaches the caller.
 */
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ecs/Publication.h"
#include "ecs/Systems.h"
#include "engine/core/Errors.h"
#include "engine/core/Log.h"

namespace {

struct Body {
  int value = 0;
};
struct PingEvent {};
struct Config {
  int speed = 3;
};
struct SceneRefs {
  int id = 1;
};
// Fits a field of type SceneRefs through its base class.
struct DerivedRefs : SceneRefs {
  int extra = 2;
};

using Trace = std::vector<std::string>;

// Attaches PingEvent to every body each pass.
struct PingSystem : ecs::IRunSystem {
  ECS_FIELDS((ecs::Query<Body>*)bodies, (ecs::World*)world)
  void Run() override {
    // Adding PingEvent does not change who has a Body, so the loop's own query is unaffected. A
    // body that already has the event keeps that one.
    for (int k : *bodies)
      world->Add<PingEvent>(bodies->GetEntity(k));
  }
};

// Records how many pinged bodies it sees, per pass.
struct CountPings : ecs::IRunSystem {
  ECS_FIELDS((ecs::Query<Body, PingEvent>*)pinged)
  std::vector<int>* counts = nullptr;
  // The vector belongs to the test and must outlive the passes.
  explicit CountPings(std::vector<int>* out) : counts(out) {}
  void Run() override { counts->push_back(pinged->size()); }
};

TEST(EcsSystems, OneFrameEventsLiveUntilTheirRemovalStep) {
  ecs::World world;
  ecs::Systems group(world);
  std::vector<int> before;
  std::vector<int> after;
  group.Add<CountPings>(&before);
  // Removes every PingEvent at this point of the pass, even one attached outside the group.
  // Systems after it see only events attached later in the same pass.
  group.OneFrame<PingEvent>();
  group.Add<CountPings>(&after);
  group.Add<PingSystem>();
  group.Add<PingSystem>();  // attaching again in the same pass yields a single event
  std::vector<int> last;
  group.Add<CountPings>(&last);

  const ecs::Entity a = world.NewEntity();
  world.Add<Body>(a);
  const ecs::Entity b = world.NewEntity();
  world.Add<Body>(b);
  const ecs::Entity eventOnly = world.NewEntity();
  world.Add<PingEvent>(eventOnly);  // attached outside the pipeline, before the first pass
  group.Init();

  ASSERT_TRUE(group.Run());
  ASSERT_TRUE(group.Run());
  // The first pass counts 0 because eventOnly has no Body and so does not match. The second counts
  // the two events left on a and b by the first.
  EXPECT_EQ(before, (std::vector<int>{0, 2})) << "the removal step comes after: last pass's events";
  EXPECT_EQ(after, (std::vector<int>{0, 0})) << "gone before any later system of the next pass";
  EXPECT_EQ(last, (std::vector<int>{2, 2}));
  EXPECT_EQ(world.Count<PingEvent>(), 2);
  EXPECT_FALSE(eventOnly.IsAlive()) << "an entity left without components dies";

  // Both bodies still carry the event from the second pass, so two more attaches leave the count
  // at 2.
  world.Add<PingEvent>(a);  // between passes
  world.Add<PingEvent>(a);
  EXPECT_EQ(world.Count<PingEvent>(), 2);
}

struct Wired : ecs::IInitSystem {
  ECS_FIELDS((ecs::World*)world, (ecs::Query<Body>*)bodies, (ecs::Query<Body, PingEvent>*)pinged,
             (Config*)config, (const SceneRefs*)refs)
  int untouched = 42;
  // Not named in ECS_FIELDS, so injection leaves it alone and the test must set it before Init.
  Trace* trace = nullptr;
  void Init() override { trace->push_back("wired"); }
};

TEST(EcsSystems, InjectionFillsFieldsByType) {
  ecs::World world;
  Config config;
  DerivedRefs derived;
  SceneRefs plain;
  Trace trace;
  ecs::Systems group(world);
  Wired& w = group.Add<Wired>();
  w.trace = &trace;
  // The order decides the result: derived and plain both fit refs, so registering plain first
  // would put it there.
  group.Inject(&config).Inject(&derived).Inject(&plain);
  group.Init();

  EXPECT_EQ(w.world, &world);
  // A query field receives the world's shared query, not one of its own.
  EXPECT_EQ(w.bodies, &world.GetQuery<Body>());
  EXPECT_EQ(w.pinged, (&world.GetQuery<Body, PingEvent>()));
  EXPECT_EQ(w.config, &config);
  EXPECT_EQ(w.refs, &derived) << "first registered object whose type fits, derived types included";
  EXPECT_EQ(w.untouched, 42);
  EXPECT_EQ(trace, (Trace{"wired"}));
}

TEST(EcsSystems, InitFailsWhenNothingFitsAField) {
  ecs::World world;
  ecs::Systems group(world);
  Trace trace;
  group.Add<Wired>().trace = &trace;
  Config config;
  // The world and the queries need no registration. With Config supplied, refs is the one field
  // left without an object, and the error has to name it.
  group.Inject(&config);
  try {
    group.Init();
    FAIL() << "expected an error";
  } catch (const std::logic_error& e) {
    EXPECT_NE(std::string(e.what()).find("refs"), std::string::npos) << e.what();
  }
  EXPECT_TRUE(trace.empty()) << "no init step runs after a failed injection";
  EXPECT_FALSE(group.Run());
  // The cast gives the null pointer an object type for Inject to work with; null is refused at
  // registration, before any Init.
  EXPECT_THROW(group.Inject(static_cast<Config*>(nullptr)), std::invalid_argument);
}

// A step that records every call and may throw from its run step.
struct Step : ecs::IInitSystem, ecs::IRunSystem, ecs::IDestroySystem {
  ECS_FIELDS((ecs::Query<Body>*)bodies)
  std::string name;
  Trace* trace;
  // Null means the step never throws. Otherwise the flag is read on every run, so the test can
  // switch the failure on and off between passes.
  bool* fail = nullptr;
  Step(std::string n, Trace* t) : name(std::move(n)), trace(t) {}
  void Init() override {
    // Every system is injected before the first init step runs.
    trace->push_back(name + ".init" +
                     (peer != nullptr && peer->bodies == nullptr ? " (peer not injected)" : ""));
  }
  void Run() override {
    trace->push_back(name + ".run");
    if (fail != nullptr && *fail) throw std::runtime_error("no target for " + name);
  }
  void Destroy() override { trace->push_back(name + ".destroy"); }
  // Another step whose query field is checked during this one's Init; null skips the check.
  Step* peer = nullptr;
};

// Has neither a run nor a destroy step, so it shows up in the trace at Init alone.
struct InitOnly : ecs::IInitSystem {
  Trace* trace;
  explicit InitOnly(Trace* t) : trace(t) {}
  void Init() override { trace->push_back("initOnly.init"); }
};

TEST(EcsSystems, StepsRunInOrderAndAFailingRunEndsOnlyThatPass) {
  // Starts from an empty error record, because a repeated error is logged once and the count below
  // expects exactly one.
  engine::ResetRuntimeErrors();
  engine::SetLogToStderr(false);
  std::vector<std::string> errors;
  const int sink = engine::AddLogSink([&](engine::LogLevel level, std::string_view line) {
    if (level == engine::LogLevel::Error) errors.emplace_back(line);
  });

  ecs::World world;
  Trace trace;
  bool fail = false;
  {
    ecs::Systems group(world);
    Step& first = group.Add<Step>("first", &trace);
    // Behind the base pointer the concrete type is gone, so the group has to find out at run time
    // which steps this system has.
    std::unique_ptr<ecs::ISystem> erased = std::make_unique<InitOnly>(&trace);
    group.Add(std::move(erased));
    Step& second = group.Add(std::make_unique<Step>("second", &trace));
    Step& third = group.Add<Step>("third", &trace);
    // First is initialised before third. If each system were injected just before its own Init,
    // third's query would still be null here and the trace would say so.
    first.peer = &third;
    second.fail = &fail;
    group.Init();
    EXPECT_EQ(trace, (Trace{"first.init", "initOnly.init", "second.init", "third.init"}));

    trace.clear();
    fail = true;
    EXPECT_FALSE(group.Run());
    EXPECT_FALSE(group.Run());
    fail = false;
    EXPECT_TRUE(group.Run());
    // In the two failing passes second throws and third is skipped; the next pass starts again
    // from first and reaches third.
    EXPECT_EQ(trace, (Trace{"first.run", "second.run", "first.run", "second.run", "first.run", "second.run",
                            "third.run"}));
    ASSERT_EQ(errors.size(), 1u) << "the same error is logged once";
    EXPECT_NE(errors[0].find("no target for second"), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find("Step::Run"), std::string::npos) << errors[0];

    trace.clear();
    group.Destroy();
    group.Destroy();
    EXPECT_FALSE(group.Run());
    // Teardown follows the order of adding, not the reverse, and the second Destroy adds nothing.
    EXPECT_EQ(trace, (Trace{"first.destroy", "second.destroy", "third.destroy"}));
    trace.clear();
  }
  EXPECT_TRUE(trace.empty()) << "the destructor does not destroy twice";
  // The sink captures the local errors vector by reference, so it must be gone before the test
  // returns.
  engine::RemoveLogSink(sink);
  engine::SetLogToStderr(true);
}

struct FailingInit : ecs::IInitSystem, ecs::IDestroySystem {
  Trace* trace;
  explicit FailingInit(Trace* t) : trace(t) {}
  void Init() override { throw std::runtime_error("bad scene"); }
  void Destroy() override { trace->push_back("failing.destroy"); }
};

TEST(EcsSystems, InitErrorsPropagateAndTeardownUndoesWhatStarted) {
  ecs::World world;
  Trace trace;
  ecs::Systems group(world);
  group.Add<Step>("first", &trace);
  group.Add<FailingInit>(&trace);
  group.Add<Step>("never", &trace);
  EXPECT_THROW(group.Init(), std::runtime_error);
  EXPECT_FALSE(group.Run());
  group.Destroy();
  // The system whose Init threw is destroyed as well, so a Destroy must cope with a half-finished
  // Init. The one after it was never reached and gets neither call.
  EXPECT_EQ(trace, (Trace{"first.init", "first.destroy", "failing.destroy"}));
}

TEST(EcsSystems, TeardownOfAGroupNeverInitialisedDoesNothing) {
  ecs::World world;
  Trace trace;
  {
    ecs::Systems group(world);
    group.Add<Step>("idle", &trace);
    EXPECT_FALSE(group.Run());
    group.Destroy();
  }
  {
    ecs::Systems group(world);
    // Nothing calls Destroy here, so this covers the group's destructor on its own.
    group.Add<Step>("dropped", &trace);
  }
  EXPECT_TRUE(trace.empty());
}

// The shape the scene conversion step takes: first in the group, publishes in its init, withdraws in
// its destroy.
struct Publisher : ecs::IInitSystem, ecs::IDestroySystem {
  ECS_FIELDS((ecs::World*)world)
  void Init() override {
    world->Add<Body>(world->NewEntity());
    ecs::PublishWorld(world);
  }
  void Destroy() override { ecs::PublishWorld(nullptr); }
};

struct SeesConvertedScene : ecs::IInitSystem {
  ECS_FIELDS((ecs::Query<Body>*)bodies)
  int seen = -1;
  // The initial -1 tells an Init that never ran from one that found an empty query.
  void Init() override { seen = bodies->size(); }
};

TEST(EcsSystems, AConversionStepFirstRunsBeforeEveryOtherInit) {
  ecs::World world;
  ecs::Systems group(world);
  group.Add<Publisher>();
  SeesConvertedScene& later = group.Add<SeesConvertedScene>();
  EXPECT_EQ(ecs::PublishedWorld(), nullptr);
  group.Init();
  // The query was injected before Publisher made its body, yet it holds that body by now, because
  // it follows the world.
  EXPECT_EQ(later.seen, 1);
  EXPECT_EQ(ecs::PublishedWorld(), &world);
  group.Destroy();
  EXPECT_EQ(ecs::PublishedWorld(), nullptr);
}

}  // namespace
