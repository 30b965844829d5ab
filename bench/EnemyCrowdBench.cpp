// A frame of the game with a crowd of enemies at the wall: the whole pipeline (spawning idle, every
// enemy's movement, attack and timer), physics (bodies pushing at the wall and at each other, the
// contact triggers) and animation (walk and punch cycles), for N enemies of the ordinary kind in
// three rows: the first at the wall hitting it, the others walking into the backs of the row ahead.
// The wall is as long as the crowd needs (so the crowd's density, and the contacts per enemy, stay
// the same for every N) and too strong to fall, so the crowd stays in that state.
// Counters: "allocs" is heap allocations per frame, "attacking" the enemies hitting the wall.
#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <new>
#include <string>

#include <benchmark/benchmark.h>

#include "engine/assets/Assets.h"
#include "engine/assets/Json.h"
#include "engine/assets/SceneLoader.h"
#include "engine/loop/Loop.h"
#include "engine/math/MathUtil.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "engine/store/ProgressStore.h"
#include "game/enemies/EnemyComponent.h"
#include "game/enemies/WaveComponent.h"
#include "game/wall/WallHealthComponent.h"

namespace {
std::atomic<long long> g_allocations{0};
}  // namespace

// The replaced pair below is malloc/free underneath on purpose; GCC cannot see that they match.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif

void* operator new(std::size_t size) {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

// The scene of the wave scenario test: one wall with its turret and aggro area, the spawn sides,
// the wave, spawner, container, money counter and the character.
constexpr const char* kScene = R"({"objects": [
  {"name": "Game", "id": "game", "components": [
    {"type": "EcsStartup", "configuration": "config/StaticData", "sceneData": "game"},
    {"type": "SceneData", "PlayerTansform": "player"}]},
  {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
    {"name": "WaveLabel", "components": [{"type": "RectTransform"}, {"type": "Text", "text": ""}]},
    {"name": "WaveFill", "components": [{"type": "RectTransform"}, {"type": "Image", "fillAmount": 0}]},
    {"name": "Money", "components": [{"type": "RectTransform"}, {"type": "Text", "text": ""}]},
    {"name": "Joystick", "components": [{"type": "RectTransform"}, {"type": "Image"},
      {"type": "JoystickMovement", "joystickBackground": "Canvas/Joystick/Ring", "joystickArea": "Canvas/Joystick",
       "joystickHead": "Canvas/Joystick/Ring/Knob"}], "children": [
      {"name": "Ring", "components": [{"type": "RectTransform"}, {"type": "Image"}], "children": [
        {"name": "Knob", "components": [{"type": "RectTransform"}, {"type": "Image"}]}]}]}]},
  {"name": "Waves", "children": [
    {"name": "Wave", "components": [{"type": "ConvertToEntity"},
      {"type": "WaveComponentProvider", "CurrentWaveText": "Canvas/WaveLabel", "Progressbar": "Canvas/WaveFill",
       "Config": "config/MainConfigWave"},
      {"type": "CooldownComponentProvider", "CooldownTime": 12, "CurrentValue": 12, "IsStop": true}]},
    {"name": "EnemySpawner", "components": [{"type": "ConvertToEntity"},
      {"type": "EnemySpawnComponentProvider", "WeaponsList": ["Turret", "Turret", "Turret", "Turret"],
       "SpawnPoint": ["SpawnSides/Top", "SpawnSides/Right", "SpawnSides/Bottom", "SpawnSides/Left"],
       "Enemys": ["@EnemyBase", "@EnemySmall", "@EnemyBig"], "Boss": "@EnemyBoss"},
      {"type": "CooldownComponentProvider", "CooldownTime": 1, "CurrentValue": 1}]},
    {"name": "EnemyContainer", "components": [{"type": "ConvertToEntity"}, {"type": "EnemyContainerComponentProvider"}]},
    {"name": "MoneyCounter", "components": [{"type": "ConvertToEntity"},
      {"type": "MoneyCounterComponentProvider", "CurrentMoneyText": "Canvas/Money"}]}]},
  {"name": "Turret", "position": [0, 1.6, 16], "components": [{"type": "ConvertToEntity"}, {"type": "EntityBinding"},
    {"type": "WeaponRotationComponentProvider", "WallTransform": "Turret", "MaxDistanceToAttack": 20}]},
  {"name": "Wall", "tag": "Wall", "position": [0, 0, 16], "components": [
    {"type": "BoxCollider", "size": [WALLWIDTH, 3, 1.2], "center": [0, 1.5, 0]},
    {"type": "ConvertToEntity"}, {"type": "EntityBinding"},
    {"type": "WallHealthComponentProvider", "MaxHealth": 100, "CurrentHealth": 100, "WallCollider": "Wall"}]},
  {"name": "BehindTheWall", "tag": "SetAgroEnemy", "components": [
    {"type": "BoxCollider", "size": [31, 3, 31], "center": [0, 1.5, 0], "isTrigger": true}]},
  {"name": "SpawnSides", "children": [
    {"name": "Top", "position": [0, 0, 34], "euler": [0, 180, 0]},
    {"name": "Right", "position": [34, 0, 0], "euler": [0, 270, 0]},
    {"name": "Bottom", "position": [0, 0, -34]},
    {"name": "Left", "position": [-34, 0, 0], "euler": [0, 90, 0]}]},
  {"name": "Player", "id": "player", "tag": "Player", "position": [0, 0, 8], "components": [
    {"type": "RigidBody", "useGravity": true, "freezePositionX": true, "freezePositionZ": true},
    {"type": "CapsuleCollider", "radius": 0.4, "height": 1.8, "center": [0, 0.9, 0], "direction": 1},
    {"type": "ConvertToEntity"},
    {"type": "PlayerMoveComponentProvider", "CurrentHealth": 10, "HealthImage": "Player/Bar", "HealthObject": "Player/Bar",
     "Transform": "Player", "Rigidbody": "Player", "Animator": "Player", "JoystickMovement": "Canvas/Joystick"},
    {"type": "Animator", "controller": "anim/Player"}, {"type": "PlayerBackpackProvider", "MaxBricks": 10}],
   "children": [{"name": "Bar", "active": false, "components": [{"type": "Image"}]}]}
]})";

void BM_EnemyCrowd(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  engine::SetStore(engine::MakeMemoryStore());
  engine::Store().SetInt("IsWallTutorialCompliete", 1);
  engine::SceneManager scenes;
  const int perRow = std::max(19, (count + 2) / 3);
  std::string text = kScene;
  text.replace(text.find("WALLWIDTH"), 9, std::to_string(perRow + 1));
  scenes.Install(engine::LoadSceneJson(engine::Json::parse(text), "crowd.scene.json"));
  {
    engine::Loop loop(scenes);
    constexpr float kDt = 1.0f / 60.0f;
    loop.Frame(kDt);
    ecs::World& world = *ecs::PublishedWorld();
    Client::WallHealthComponent& wall =
        world.GetQuery<Client::WallHealthComponent>().Get<Client::WallHealthComponent>(0);
    wall.MaxHealth = wall.CurrentHealth = 1'000'000'000;
    engine::Scene& scene = *scenes.Active();
    const engine::SceneObject& prefab = engine::Assets::Instance().Template("EnemyBase");
    const engine::Quat facingTheWall = engine::EulerToQuat({0, 180, 0});
    // Rows in front of the wall (z = 16), 19 to a row: the first rows reach it and punch, the rest
    // press on behind them.
    for (int i = 0; i < count; ++i)
      scene.Clone(
          prefab,
          engine::Vec3(-9.0f + static_cast<float>(i % 19), 0.0f, 18.5f + 1.1f * static_cast<float>(i / 19)),
          facingTheWall, nullptr);
    for (int i = 0; i < 600; ++i)
      loop.Frame(kDt);
    const long long before = g_allocations.load();
    for (auto _ : state)
      loop.Frame(kDt);
    int attacking = 0;
    auto& enemies = world.GetQuery<Client::EnemyComponent>();
    for (int k = 0; k < enemies.size(); ++k)
      attacking += enemies.Get<Client::EnemyComponent>(k).CurrentState == Client::State::Attack ? 1 : 0;
    state.counters["allocs"] = benchmark::Counter(static_cast<double>(g_allocations.load() - before) /
                                                  static_cast<double>(state.iterations()));
    state.counters["attacking"] = attacking;
    state.SetItemsProcessed(state.iterations() * count);
  }
  scenes.Unload();
}
BENCHMARK(BM_EnemyCrowd)->Arg(50)->Arg(100)->Arg(300)->Unit(benchmark::kMicrosecond);

}  // namespace
