/*
 * Builds a small ECS world and scene by hand so that enemy systems can be stepped in isolation. A
 * test makes a wave table, hands it to MakeWorld, builds a pass on the finished world, adds
 * enemies and then advances time with Step. The entities and scene nodes point at each other, so
 * MakeWorld has to come before the pass and before MakeEnemy. Calls that would leave the rules are
 * replaced in SetUp by lambdas that record into the fixture's own fields.
 */
#include "game/enemies/EnemyFixture.h"

namespace testsupport {

using namespace Client;

void EnemyFixture::SetUp() {
  GameTest::SetUp();
  // A fixed seed makes random draws repeat from run to run.
  engine::SeedGlobalRandom(7);
  Calls().LevelFinish = [this](int level, bool done, float share) {
    finishes.emplace_back(level, done, share);
  };
  Calls().LoseScreen = [this] { ++loseScreens; };
  Calls().ShowButton = [this] { ++shows; };
  Calls().HideButton = [this] { ++hides; };
  Calls().StartAnimation = [this](engine::SceneNode&) { ++coins; };
}

void EnemyFixture::TearDown() {
  // The pass was constructed on the world, so it is destroyed before the world is; it is null when
  // a test never built one.
  if (pass) pass->Destroy();
  pass.reset();
  world.Destroy();
  GameTest::TearDown();
}

std::shared_ptr<MainConfigWave> EnemyFixture::Table(const std::vector<Row>& rows) {
  auto table = std::make_shared<MainConfigWave>();
  for (const Row& r : rows) {
    WaveSetting s;
    s.StartWaveIndex = r.start;
    s.MultipleMoveSpeedEnemy = s.MultipleAttackSpeedEnemy = s.MultipleAttackPowerEnemy = 1.0f;
    // Kinds with a count of zero get no entry: {1, 4, 0, 0} yields a single Base entry of 4.
    for (auto [type, count] : {std::pair{EnemyTypes::Base, r.base}, std::pair{EnemyTypes::Small, r.small},
                               std::pair{EnemyTypes::Big, r.big}})
      if (count > 0) s.EnemyTypes.push_back(EnemyConfig{type, count});
    s.SpawnSides = {SpawnSides::Top};
    table->Settings.push_back(s);
  }
  return table;
}

void EnemyFixture::MakeWorld(std::shared_ptr<MainConfigWave> table) {
  // The systems' inits run before the first Step, so the frame time is set here for them.
  engine::GetTime().deltaTime = 0.1f;
  sceneData = &scene.CreateObject("Game").AddComponent<SceneData>();
  waveLabel = &scene.CreateObject("WaveLabel").AddComponent<engine::Text>();
  progress = &scene.CreateObject("Progress").AddComponent<engine::Image>();

  WaveComponent wave;
  wave.CurrentWaveText = waveLabel;
  wave.Progressbar = progress;
  // A test that keeps its own pointer to the table still shares these settings.
  wave.SetConfigWave(engine::AssetRef<MainConfigWave>(std::move(table), "test"));
  waveEntity = world.NewEntity();
  world.Add<WaveComponent>(waveEntity, wave);
  world.Add<CooldownComponent>(waveEntity, CooldownComponent{10.0f, 10.0f, true});

  // Four turrets, one per side.
  EnemySpawnComponent spawner;
  engine::SceneObject& sides = scene.CreateObject("SpawnSides");
  const engine::Vec3 at[] = {{0, 0, 20}, {15, 0, 0}, {0, 0, -20}, {0, 0, 0}};
  // Points, spawner lists and turret entities are filled in the same order, so one side index fits
  // them all.
  for (int side = 0; side < 4; ++side) {
    engine::SceneObject& point = scene.CreateObject("Point" + std::to_string(side), &sides.Node());
    point.Node().SetLocalPosition(at[side]);
    points.push_back(&point.Node());
    spawner.SpawnPoint.emplace_back(&point.Node());
    engine::SceneObject& turretObject = scene.CreateObject("Turret" + std::to_string(side));
    auto& binding = turretObject.AddComponent<EntityBinding>();
    const ecs::Entity turret = world.NewEntity();
    world.Add<WeaponRotationComponent>(turret, WeaponRotationComponent{});
    binding.SetEntity(turret);
    turretEntities.push_back(turret);
    spawner.WeaponsList.emplace_back(&binding);
  }
  // Templates live in their own scene, so a search of `scene` finds spawned copies and not the
  // originals.
  prefab = &templates.CreateObject("Prefab");
  bossPrefab = &templates.CreateObject("BossPrefab");
  deathPrefab = &templates.CreateObject("DeathPrefab");
  spawner.Enemys = {prefab, prefab, prefab};
  spawner.Boss = bossPrefab;
  spawnerEntity = world.NewEntity();
  world.Add<EnemySpawnComponent>(spawnerEntity, spawner);
  world.Add<CooldownComponent>(spawnerEntity, CooldownComponent{0.0f, 0.0f, false});

  moneyEntity = world.NewEntity();
  world.Add<MoneyCounterComponent>(moneyEntity, MoneyCounterComponent{});
  containerEntity = world.NewEntity();
  world.Add<EnemyContainerComponent>(containerEntity, EnemyContainerComponent{});

  engine::SceneObject& player = scene.CreateObject("Player");
  player.Node().SetPosition({0, 0, -5});
  sceneData->PlayerTansform = &player.Node();
  playerBarObject = &scene.CreateObject("HealthBar", &player.Node());
  // The bar starts hidden, which lets a test see that a blow reveals it.
  playerBarObject->SetActive(false);
  playerBar = &playerBarObject->AddComponent<engine::Image>();
  PlayerMoveComponent p;
  p.CurrentHealth = 10.0f;
  p.HealthImage = playerBar;
  p.HealthObject = playerBarObject;
  p.Transform = &player.Node();
  playerEntity = world.NewEntity();
  world.Add<PlayerMoveComponent>(playerEntity, p);

  WallHealthComponent wall;
  wall.MaxHealth = 100;
  wall.CurrentHealth = 100;
  wallEntity = world.NewEntity();
  world.Add<WallHealthComponent>(wallEntity, wall);
}

bool EnemyFixture::Step(float dt) {
  // Clock and frame count move before the pass runs, so its systems read this step's values.
  // MakePass must have been called, as `pass` is null until then.
  engine::GetTime().deltaTime = dt;
  ++engine::GetTime().frameCount;
  return pass->Run();
}

ecs::Entity EnemyFixture::MakeEnemy(engine::Vec3 at, State state, int health, int damage) {
  engine::SceneObject& object = scene.CreateObject("Enemy");
  object.Node().SetPosition(at);
  auto& body = object.AddComponent<engine::RigidBody>();
  body.useGravity = false;
  engine::SceneObject& barObject = scene.CreateObject("Bar", &object.Node());
  barObject.SetActive(false);
  auto& bar = barObject.AddComponent<engine::Image>();
  auto& fill = scene.CreateObject("Fill", &barObject.Node()).AddComponent<engine::Image>();
  EnemyComponent e;
  e.MaxHealth = e.CurrentHealth = health;
  e.Damage = damage;
  e.MoneyDrop = 3;
  // Marked as initialised, so the given health stays as it is; a test clears this to have
  // EnemyMoveSystem scale it.
  e.IsInit = true;
  e.HealthBar = &bar;
  e.HealthBarValue = &fill;
  e.CurrentState = state;
  e.DeathPrefab = deathPrefab;
  // Only an attacker starts with a wall; a test can overwrite the target to try an empty or wrong
  // one.
  if (state == State::Attack) e.TargetWall = wallEntity;
  if (state == State::AttackPlayer) e.IsNearPlayer = true;
  EnemyMoveComponent m;
  m.MoveSpeed = 2.0f;
  m.Transform = &object.Node();
  m.Rigidbody = &body;
  const ecs::Entity entity = world.NewEntity();
  world.Add<EnemyComponent>(entity, e);
  world.Add<EnemyMoveComponent>(entity, m);
  // The timer starts at 0 out of a cooldown of 2 seconds, so no wait is left over from an earlier
  // blow.
  world.Add<CooldownComponent>(entity, CooldownComponent{2.0f, 0.0f, false});
  object.AddComponent<EntityBinding>().SetEntity(entity);
  // Listed as a spawned enemy would be, so that a death can be checked to remove it.
  Spawner().EnemyList.emplace_back(&object.Node());
  return entity;
}

}  // namespace testsupport
