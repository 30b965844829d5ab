// One physics step of a busy wave: N enemies (bodies with a solid capsule, under gravity, on the
// ground) circling the middle of a 60 × 60 field, a yawed wall across it, and 50 static trigger zones
// with a script that counts its callbacks. The enemies' velocities are rewritten before every step,
// as the enemy movement does every pass.
#include <cstdint>
#include <vector>

#include <benchmark/benchmark.h>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/scene/Scene.h"

namespace {

class CountingZone : public engine::Script {
 public:
  int calls = 0;
  bool HandlesTriggers() const override { return true; }
  void OnTriggerEnter(const engine::TriggerContact&) override { ++calls; }
  void OnTriggerStay(const engine::TriggerContact&) override { ++calls; }
  void OnTriggerLeave(const engine::TriggerContact&) override { ++calls; }
};

/// Deterministic positions in [-30, 30).
struct Lcg {
  uint32_t state = 12345u;
  float Next() {
    state = state * 1664525u + 1013904223u;
    return static_cast<float>(state >> 8) / static_cast<float>(1u << 24) * 60.0f - 30.0f;
  }
};

void BM_PhysicsStep(benchmark::State& state) {
  engine::Scene scene;
  Lcg random;
  const int count = static_cast<int>(state.range(0));

  engine::SceneObject& wall = scene.CreateObject("Wall");
  wall.Node().SetPosition({0, 1.5f, 12});
  wall.Node().SetEuler({0, 20, 0});
  wall.AddComponent<engine::BoxCollider>().size = {40, 3, 1};

  for (int i = 0; i < 50; ++i) {
    engine::SceneObject& zone = scene.CreateObject("Zone");
    zone.Node().SetPosition({random.Next(), 1, random.Next()});
    auto& box = zone.AddComponent<engine::BoxCollider>();
    box.isTrigger = true;
    box.size = {3, 2, 3};
    zone.AddComponent<CountingZone>();
  }

  std::vector<engine::RigidBody*> bodies;
  for (int i = 0; i < count; ++i) {
    engine::SceneObject& enemy = scene.CreateObject("Enemy");
    enemy.Node().SetPosition({random.Next(), 0, random.Next()});
    bodies.push_back(&enemy.AddComponent<engine::RigidBody>());
    auto& capsule = enemy.AddComponent<engine::CapsuleCollider>();
    capsule.radius = 0.4f;
    capsule.height = 1.8f;
    capsule.center = {0, 0.9f, 0};
  }

  engine::PhysicsWorld& physics = scene.Physics();
  const auto steer = [&] {
    for (engine::RigidBody* body : bodies) {
      const engine::Vec3 p = body->Node().Position();
      engine::Vec3 around = glm::cross(engine::kVecUp, engine::Vec3(p.x, 0, p.z));
      const float len = glm::length(around);
      if (len > 1e-3f) around *= 3.0f / len;
      body->SetVelocity({around.x, body->Velocity().y, around.z});
    }
  };
  for (int i = 0; i < 20; ++i) {  // settle the initial overlaps first
    steer();
    physics.Step(0.02f);
  }
  for (auto _ : state) {
    steer();
    physics.Step(0.02f);
  }
  state.counters["triggerPairs"] = static_cast<double>(physics.TriggerPairCount());
  state.SetItemsProcessed(state.iterations() * count);
}

}  // namespace

BENCHMARK(BM_PhysicsStep)->Arg(500)->Unit(benchmark::kMicrosecond);
