// ECS framework benchmarks.
//
// BM_QueryIterate is position += velocity * dt over a query of two components, walked with Each;
// BM_QueryIndexed is the same walk written as the systems write it (for k, Get<T>(k)).
// BM_PlainVector is the baseline: the same update over two plain std::vectors, one per component,
// which is the layout the pools have (one array per type), so the gap is the framework's own cost.
// BM_OneFrameEvents attaches an event to every entity of a query and runs the removal step.
#include <vector>

#include <benchmark/benchmark.h>

#include "ecs/Systems.h"
#include "ecs/World.h"

namespace {

struct Position {
  float x = 0, y = 0, z = 0;
};
struct Velocity {
  float x = 0, y = 0, z = 0;
};
struct HitEvent {};

constexpr float kDt = 1.0f / 60.0f;

Velocity VelocityOf(int i) { return Velocity{0.001f * static_cast<float>(i % 97), 1.0f, -0.5f}; }

void Fill(ecs::World& world, int n) {
  for (int i = 0; i < n; ++i) {
    const ecs::Entity e = world.NewEntity();
    world.Add(e, Position{static_cast<float>(i), 0, 0});
    world.Add(e, VelocityOf(i));
  }
}

void BM_QueryIterate(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  ecs::World world;
  auto& query = world.GetQuery<Position, Velocity>();
  Fill(world, n);
  for (auto _ : state) {
    query.Each([](Position& p, const Velocity& v) {
      p.x += v.x * kDt;
      p.y += v.y * kDt;
      p.z += v.z * kDt;
    });
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_QueryIterate)->Arg(100000);

void BM_QueryIndexed(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  ecs::World world;
  auto& query = world.GetQuery<Position, Velocity>();
  Fill(world, n);
  for (auto _ : state) {
    for (int k : query) {
      Position& p = query.Get<Position>(k);
      const Velocity& v = query.Get<Velocity>(k);
      p.x += v.x * kDt;
      p.y += v.y * kDt;
      p.z += v.z * kDt;
    }
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_QueryIndexed)->Arg(100000);

void BM_PlainVector(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  std::vector<Position> positions;
  std::vector<Velocity> velocities;
  for (int i = 0; i < n; ++i) {
    positions.push_back(Position{static_cast<float>(i), 0, 0});
    velocities.push_back(VelocityOf(i));
  }
  for (auto _ : state) {
    Position* p = positions.data();
    const Velocity* v = velocities.data();
    for (int i = 0; i < n; ++i) {
      p[i].x += v[i].x * kDt;
      p[i].y += v[i].y * kDt;
      p[i].z += v[i].z * kDt;
    }
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_PlainVector)->Arg(100000);

void BM_OneFrameEvents(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  ecs::World world;
  auto& bodies = world.GetQuery<Position>();
  auto& hit = world.GetQuery<Position, HitEvent>();
  Fill(world, n);
  ecs::Systems group(world);
  group.OneFrame<HitEvent>();
  group.Init();
  for (auto _ : state) {
    for (int k = 0; k < bodies.size(); ++k)
      world.Add<HitEvent>(bodies.GetEntity(k));
    if (hit.size() != n) state.SkipWithError("events missing");
    group.Run();
    if (!hit.empty()) state.SkipWithError("events left");
  }
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_OneFrameEvents)->Arg(10000);

}  // namespace
