/*
 * Checks entity lifetime and component storage in a world. An entity dies when it is deleted or
 * loses its last component, and its slot may then be reused, so a handle must stay dead even when
 * its index is taken again. Components keep their address as the storage grows and are destroyed
 * once each. Destroy empties the world and withdraws its publication, after which the same world
 * can be filled again.
 */
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ecs/Publication.h"
#include "ecs/World.h"

namespace {

struct Health {
  int value = 0;
};
// Its members own memory, so storage has to run real constructors and destructors for it.
struct Name {
  std::string text;
  std::vector<int> data;
};
struct Marker {};

// Counts live instances, so leaks and double destruction show.
struct Tracked {
  static inline int live = 0;
  int id = 0;
  Tracked() { ++live; }
  explicit Tracked(int i) : id(i) { ++live; }
  Tracked(const Tracked& o) : id(o.id) { ++live; }
  // A moved-from object is still destroyed later, so a move has to count as a new instance too.
  Tracked(Tracked&& o) noexcept : id(o.id) { ++live; }
  ~Tracked() { --live; }
};

TEST(EcsWorld, HandlesReadDeadOnceTheirEntityIsGone) {
  ecs::World world;
  EXPECT_TRUE(ecs::Entity{}.IsNone());
  EXPECT_FALSE(ecs::Entity{}.IsAlive());

  const ecs::Entity a = world.NewEntity();
  EXPECT_FALSE(a.IsNone());
  EXPECT_TRUE(a.IsAlive());
  world.Add<Health>(a).value = 5;
  world.Add<Marker>(a);
  world.Del<Marker>(a);
  EXPECT_TRUE(a.IsAlive()) << "still has Health";
  world.Del<Health>(a);
  EXPECT_FALSE(a.IsAlive()) << "lost its last component";
  EXPECT_EQ(world.EntityCount(), 0);

  // The slot is reused, with a new generation: the old handle stays dead and reads nothing.
  std::vector<ecs::Entity> fresh;
  // Four entities are made because the test does not assume which of them receives the freed slot.
  for (int i = 0; i < 4; ++i) {
    fresh.push_back(world.NewEntity());
    world.Add<Health>(fresh.back());
  }
  bool reused = false;
  for (const ecs::Entity& e : fresh)
    reused = reused || e.index == a.index;
  EXPECT_TRUE(reused);
  EXPECT_FALSE(a.IsAlive());
  EXPECT_FALSE(world.Has<Health>(a));
  EXPECT_EQ(world.TryGet<Health>(a), nullptr);
  EXPECT_THROW(world.Get<Health>(a), std::out_of_range);
  EXPECT_THROW(world.Add<Health>(a), std::invalid_argument);
  world.Del<Health>(a);  // no-op on a dead handle
  world.DelEntity(a);
  // One of the four now sits in the old slot, and neither deletion through the dead handle may
  // touch it.
  EXPECT_EQ(world.Count<Health>(), 4);

  world.Add<Marker>(fresh[0]);
  world.DelEntity(fresh[0]);
  EXPECT_FALSE(fresh[0].IsAlive());
  EXPECT_EQ(world.Count<Health>(), 3);
  EXPECT_EQ(world.Count<Marker>(), 0);

  // An entity that never had a component lives until deleted.
  const ecs::Entity bare = world.NewEntity();
  EXPECT_TRUE(bare.IsAlive());
  world.Del<Health>(bare);
  EXPECT_TRUE(bare.IsAlive()) << "deleting a type it does not have is not losing a component";
  world.DelEntity(bare);
  EXPECT_FALSE(bare.IsAlive());
}

TEST(EcsWorld, AttachingATypeTwiceKeepsTheFirstComponent) {
  ecs::World world;
  const ecs::Entity e = world.NewEntity();
  Health& first = world.Add(e, Health{7});
  // The 9 is dropped: Add on a type already present returns the existing component, so callers
  // cannot use it to overwrite a value.
  Health& second = world.Add(e, Health{9});
  Health& third = world.Add<Health>(e);
  EXPECT_EQ(&first, &second);
  EXPECT_EQ(&first, &third);
  EXPECT_EQ(first.value, 7);
  EXPECT_EQ(world.Count<Health>(), 1);
  EXPECT_EQ(world.ComponentCount(e), 1);
  world.Add<Marker>(e);
  world.Add<Marker>(e);
  EXPECT_EQ(world.ComponentCount(e), 2);
  world.Del<Marker>(e);
  EXPECT_TRUE(e.IsAlive());
}

TEST(EcsWorld, ComponentReferencesSurviveLaterAttaches) {
  // Every capacity is set far below what the test uses, so the storage has to grow many times
  // while the reference is held.
  ecs::World world(ecs::WorldConfig{.entities = 4, .componentTypes = 1, .poolPage = 2, .queries = 1});
  const ecs::Entity first = world.NewEntity();
  Name& name = world.Add(first, Name{"first", {1, 2, 3}});
  for (int i = 0; i < 1000; ++i)
    world.Add(world.NewEntity(), Name{std::to_string(i), {i}});
  // Pages never move: the reference taken before a thousand attaches still names the component.
  EXPECT_EQ(&name, &world.Get<Name>(first));
  EXPECT_EQ(name.text, "first");
  EXPECT_EQ(name.data, (std::vector<int>{1, 2, 3}));
}

TEST(EcsWorld, ComponentsAreDestroyedExactlyOnce) {
  // The counter is static and shared by the whole program, so it is set to zero before counting.
  Tracked::live = 0;
  {
    ecs::World world;
    std::vector<ecs::Entity> es;
    for (int i = 0; i < 100; ++i) {
      es.push_back(world.NewEntity());
      world.Add(es.back(), Tracked(i));
    }
    EXPECT_EQ(Tracked::live, 100);
    // Each even entity has just this component, so it dies with it and frees its slot: 100 - 50 =
    // 50, and the ten added next make 60.
    for (int i = 0; i < 100; i += 2)
      world.Del<Tracked>(es[i]);
    EXPECT_EQ(Tracked::live, 50);
    for (int i = 0; i < 10; ++i)
      world.Add(world.NewEntity(), Tracked(1000 + i));  // reuse holes
    EXPECT_EQ(Tracked::live, 60);
    EXPECT_EQ(world.Get<Tracked>(es[1]).id, 1);
    // This takes the last component from every remaining entity, which is why the entity count
    // falls to zero too.
    world.DelAll<Tracked>();
    EXPECT_EQ(Tracked::live, 0);
    EXPECT_EQ(world.EntityCount(), 0);

    world.Add(world.NewEntity(), Tracked(1));
    world.Destroy();
    EXPECT_EQ(Tracked::live, 0);
    // This call and the world's destructor both come after the teardown, and neither may destroy a
    // component again.
    world.Destroy();
  }
  EXPECT_EQ(Tracked::live, 0);
}

TEST(EcsWorld, DestroyReleasesEverythingAndLeavesAUsableWorld) {
  ecs::World world;
  const ecs::Entity old = world.NewEntity();
  world.Add<Health>(old).value = 3;
  // Gives Destroy a query to release along with the entities.
  world.GetQuery<Health>();
  ecs::PublishWorld(&world);

  world.Destroy();
  EXPECT_EQ(ecs::PublishedWorld(), nullptr) << "a destroyed world withdraws its publication";
  EXPECT_FALSE(old.IsAlive());
  EXPECT_EQ(world.EntityCount(), 0);
  world.Destroy();

  const ecs::Entity e = world.NewEntity();
  world.Add<Health>(e);
  EXPECT_FALSE(old.IsAlive()) << "a handle from before Destroy never revives";
  // The query is asked for anew instead of kept from before Destroy, and it finds the entity that
  // already has Health.
  EXPECT_EQ(world.GetQuery<Health>().size(), 1);
}

TEST(EcsWorld, PublicationIsNullUntilSet) {
  // The published world is shared state outside any one world, so this holds only if tests run
  // earlier have withdrawn theirs.
  EXPECT_EQ(ecs::PublishedWorld(), nullptr);
  ecs::World world;
  ecs::PublishWorld(&world);
  EXPECT_EQ(ecs::PublishedWorld(), &world);
  ecs::PublishWorld(nullptr);
  EXPECT_EQ(ecs::PublishedWorld(), nullptr);
}

}  // namespace
