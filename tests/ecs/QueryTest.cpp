/*
 * Checks how a query over component types keeps its list of member entities while a world changes.
 * Entities hold position in the order in which they came to have all the query's types, and the
 * rest close up when one leaves. Outside a loop a change shows at once; inside a range-for over
 * the query it waits until the outermost loop over that same query ends. Tests add, delete and
 * re-add components, then compare members by position, since order is part of what is promised.
 */
#include <stdexcept>
#include <vector>

#include <gtest/gtest.h>

#include "ecs/Query.h"
#include "ecs/World.h"

namespace {

struct A {
  int value = 0;
};
struct B {
  int value = 0;
};
struct C {
  float value = 0;
};
// Holds no data, so it matters only through an entity having it or not.
struct Tag {};

// Lists the members by position, so comparing two results checks their order as well as who is in
// them.
template <class Q>
std::vector<ecs::Entity> Members(const Q& q) {
  std::vector<ecs::Entity> out;
  for (int k = 0; k < q.size(); ++k)
    out.push_back(q.GetEntity(k));
  return out;
}

TEST(EcsQuery, IsSharedPerSetOfTypes) {
  ecs::World world;
  auto& ab = world.GetQuery<A, B>();
  EXPECT_EQ(&ab, (&world.GetQuery<A, B>()));
  auto& ba = world.GetQuery<B, A>();
  // The order of the type arguments matters to identity: <A, B> and <B, A> are separate query
  // objects, though their members agree below.
  EXPECT_NE(static_cast<const void*>(&ab), static_cast<const void*>(&ba));

  std::vector<ecs::Entity> es;
  for (int i = 0; i < 3; ++i) {
    es.push_back(world.NewEntity());
    world.Add(es.back(), B{i * 10});
    world.Add(es.back(), A{i});
  }
  ASSERT_EQ(ab.size(), 3);
  EXPECT_EQ(Members(ab), Members(ba));
  for (int k = 0; k < 3; ++k) {
    EXPECT_EQ(ab.Get<A>(k).value, k);
    EXPECT_EQ(ba.Get<B>(k).value, k * 10);
    // Both queries hand out the one stored component, not copies of it.
    EXPECT_EQ(&ab.Get<B>(k), &ba.Get<B>(k));
  }
}

TEST(EcsQuery, KeepsJoinOrderAndClosesUpOnLeave) {
  ecs::World world;
  auto& q = world.GetQuery<A, B>();
  std::vector<ecs::Entity> e;
  for (int i = 0; i < 5; ++i)
    e.push_back(world.NewEntity());
  // Joining is when the last included type arrives.
  for (int i : {3, 1, 4, 0, 2})
    world.Add<A>(e[i]);
  for (int i : {0, 1, 2, 3, 4})
    world.Add<B>(e[i]);
  EXPECT_EQ(Members(q), (std::vector<ecs::Entity>{e[0], e[1], e[2], e[3], e[4]}));

  // Losing an included type and losing the whole entity both end membership. Those behind move
  // down without reordering: e[4] goes from position 4 to 2.
  world.Del<A>(e[1]);
  world.DelEntity(e[3]);
  EXPECT_EQ(Members(q), (std::vector<ecs::Entity>{e[0], e[2], e[4]}));
  // e[1] still has its B, so this A completes the set again; it joins at the end and does not
  // regain its old position.
  world.Add<A>(e[1]);
  EXPECT_EQ(Members(q), (std::vector<ecs::Entity>{e[0], e[2], e[4], e[1]}));
  EXPECT_EQ(q.IndexOf(e[4]), 2);
  EXPECT_EQ(q.IndexOf(e[3]), -1);
  world.Add<C>(e[0]);  // unrelated type: no change
  EXPECT_EQ(q.IndexOf(e[0]), 0);
}

// The same operations, with the query asked for before them or after them: a late query must be
// filled at once, with the members in the order the early one holds them.
TEST(EcsQuery, LateQueryMatchesAnEarlyOne) {
  auto script = [](ecs::World& world) {
    std::vector<ecs::Entity> e;
    for (int i = 0; i < 40; ++i)
      e.push_back(world.NewEntity());
    for (int i = 39; i >= 0; --i)
      world.Add(e[i], A{i});
    for (int i = 0; i < 40; i += 3)
      world.Add<Tag>(e[i]);
    for (int i = 0; i < 40; i += 2)
      world.Add(e[i], B{i});
    for (int i = 0; i < 40; i += 5)
      world.Del<A>(e[i]);
    for (int i = 0; i < 40; i += 7)
      world.DelEntity(e[i]);
    for (int i = 1; i < 40; i += 3) {
      // Skips 7 and 28, deleted above. 10 and 25 get back the A they lost; the others already have
      // one.
      if (e[i].IsAlive()) world.Add(e[i], A{100 + i});
    }
    for (int i = 0; i < 6; ++i) {
      const ecs::Entity n = world.NewEntity();
      world.Add<B>(n);
      world.Add<Tag>(n);
      // A comes last here, while the earlier members were completed by B, so joining is exercised
      // through different types.
      world.Add<A>(n);
    }
  };
  ecs::World early;
  auto& earlyQuery = early.GetQuery<A, B, Tag>();
  script(early);
  ecs::World late;
  script(late);
  auto& lateQuery = late.GetQuery<A, B, Tag>();

  // Multiples of 6 get all three types, seven entities in all; 0 and 30 then lose A, and the six
  // new ones make 11. The bound keeps the comparison from passing on nearly empty queries.
  ASSERT_GT(earlyQuery.size(), 5);
  ASSERT_EQ(earlyQuery.size(), lateQuery.size());
  for (int k = 0; k < earlyQuery.size(); ++k) {
    EXPECT_EQ(earlyQuery.GetEntity(k).index, lateQuery.GetEntity(k).index) << k;
    EXPECT_EQ(earlyQuery.Get<A>(k).value, lateQuery.Get<A>(k).value) << k;
    EXPECT_EQ(earlyQuery.Get<B>(k).value, lateQuery.Get<B>(k).value) << k;
  }
}

TEST(EcsQuery, MembershipChangesDuringIterationApplyWhenItEnds) {
  ecs::World world;
  auto& q = world.GetQuery<A>();
  std::vector<ecs::Entity> e;
  for (int i = 0; i < 4; ++i) {
    e.push_back(world.NewEntity());
    world.Add(e[i], A{i});
    world.Add<B>(e[i]);
  }
  const ecs::Entity joiner = world.NewEntity();
  ecs::Entity newcomer;

  std::vector<int> seen;
  for (int k : q) {
    seen.push_back(q.Get<A>(k).value);
    EXPECT_EQ(q.size(), 4) << "stable while iterating";
    // Every change is made on the first step, so the three positions still to come show whether
    // the loop is disturbed.
    if (k == 0) {
      world.Del<A>(e[0]);     // the current member leaves
      world.DelEntity(e[2]);  // a later member is destroyed
      world.Add(joiner, A{99});
      world.Del<A>(e[3]);  // leaves and comes back: ends up last
      world.Add(e[3], A{33});
      newcomer = world.NewEntity();  // takes the slot entity 2 just freed
      world.Add(newcomer, A{44});
    }
  }
  // The freed slot really is reused; otherwise the values seen at position 2 would prove nothing
  // about the newcomer.
  EXPECT_EQ(newcomer.index, e[2].index);
  // Entity 2 was destroyed mid-loop, yet its position still read its last value, never the
  // newcomer's; entity 3 likewise read the component it had when the loop began.
  EXPECT_EQ(seen, (std::vector<int>{0, 1, 2, 3}));
  EXPECT_EQ(Members(q), (std::vector<ecs::Entity>{e[1], joiner, e[3], newcomer}));
  EXPECT_EQ(q.Get<A>(2).value, 33);
  EXPECT_EQ(q.Get<A>(3).value, 44);
}

TEST(EcsQuery, NestedIterationsDeferUntilTheOuterEnds) {
  ecs::World world;
  auto& qa = world.GetQuery<A>();
  auto& qb = world.GetQuery<B>();
  std::vector<ecs::Entity> e;
  for (int i = 0; i < 3; ++i) {
    e.push_back(world.NewEntity());
    world.Add(e[i], A{i});
    world.Add(e[i], B{i});
  }
  int inner = 0;
  for (int i : qa) {
    for (int j : qa) {
      ++inner;
      // The inner loop over qa ends first, but the outer one still holds the query, so the removal
      // must keep waiting.
      if (i == 0 && j == 0) world.Del<A>(e[1]);
      EXPECT_EQ(qa.size(), 3);
    }
    for (int j : qb) {
      if (i == 0 && j == 0) world.Del<B>(e[2]);
    }
    // qb's own iteration ended, so its change is in; qa is still iterated.
    EXPECT_EQ(qb.size(), 2);
    EXPECT_EQ(qa.size(), 3);
  }
  // Three outer passes by three inner ones: e[1] is visited throughout, although its A was deleted
  // on the very first pair.
  EXPECT_EQ(inner, 9);
  EXPECT_EQ(Members(qa), (std::vector<ecs::Entity>{e[0], e[2]}));
}

TEST(EcsQuery, AThrowingLoopReleasesItsLock) {
  ecs::World world;
  auto& q = world.GetQuery<A>();
  const ecs::Entity a = world.NewEntity();
  world.Add<A>(a);
  world.Add<B>(a);
  EXPECT_THROW(
      {
        for (int k : q) {
          (void)k;
          world.Del<A>(a);
          throw std::runtime_error("boom");
        }
      },
      std::runtime_error);
  // Leaving by exception ends the iteration as a normal exit does: the pending removal is applied,
  // not dropped.
  EXPECT_EQ(q.size(), 0);
  world.Add<A>(a);
  EXPECT_EQ(q.size(), 1) << "changes apply at once again";
}

TEST(EcsQuery, EachVisitsEveryMemberWithItsComponents) {
  for (bool holes : {false, true}) {
    ecs::World world(ecs::WorldConfig{.poolPage = 4});
    auto& q = world.GetQuery<A, C, Tag>();
    std::vector<ecs::Entity> e;
    for (int i = 0; i < 50; ++i) {
      e.push_back(world.NewEntity());
      world.Add(e[i], A{i});
      world.Add(e[i], C{static_cast<float>(i) * 0.5f});
      world.Add<Tag>(e[i]);
    }
    if (holes) {
      // Slots no longer follow query positions: the indexed path must give the same answer.
      for (int i = 0; i < 50; i += 4)
        world.Del<A>(e[i]);
      // All 13 removals come before the first re-add, so these entities rejoin behind the 37 that
      // stayed.
      for (int i = 0; i < 50; i += 4)
        world.Add(e[i], A{i});
    }
    std::vector<int> expected;
    for (int k : q)
      expected.push_back(q.Get<A>(k).value * 2 + static_cast<int>(q.Get<C>(k).value));
    std::vector<int> got;
    q.Each([&](ecs::Entity entity, A& a, C& c, Tag&) {
      EXPECT_EQ(&a, &world.Get<A>(entity));
      got.push_back(a.value * 2 + static_cast<int>(c.value));
    });
    EXPECT_EQ(got, expected) << "holes=" << holes;
    int count = 0;
    q.Each([&](A&, C&, Tag&) { ++count; });
    EXPECT_EQ(count, 50);
  }
}

}  // namespace
