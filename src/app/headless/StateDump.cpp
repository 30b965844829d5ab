/*
 * Takes a JSON snapshot of a scene, the published ECS world and the engine's global services, and
 * writes it to disk. BuildStateDump walks the scene tree for the objects, searches the scene for
 * texts and reads the character and upgrade figures through world queries; WriteStateDump turns
 * the result into text. With no published world the "player" and "stats" keys are absent, not
 * null, so a reader has to test for them. The hash is worked out afresh from the scene, not from
 * the JSON built here.
 */
#include "StateDump.h"

#include <cstdio>

#include "StateHash.h"
#include "ecs/Ecs.h"
#include "engine/audio/AudioService.h"
#include "engine/audio/Vibration.h"
#include "engine/core/Errors.h"
#include "engine/core/Time.h"
#include "engine/store/ProgressStore.h"
#include "engine/ui/UiElements.h"
#include "game/bricks/BrickSpawnComponent.h"
#include "game/bricks/PlayerBackpackController.h"
#include "game/bricks/SellPointComponent.h"
#include "game/player/PlayerMoveComponent.h"
#include "game/turrets/WeaponValuesComponent.h"
#include "game/wall/WallGenerationComponent.h"
#include "game/wall/WallHealthComponent.h"

namespace headless {

namespace {
engine::Json Vec(engine::Vec3 v) { return engine::Json::array({v.x, v.y, v.z}); }

// Depth first, parent before children; inactive objects are listed too, with "active" false.
// Entries are keyed by path, so if two objects shared one, the one visited later would replace the
// other.
void AddObject(engine::SceneObject& o, engine::Json& objects) {
  objects[o.Path()] = {{"active", o.ActiveInHierarchy()},
                       {"position", Vec(o.Node().Position())},
                       {"euler", Vec(o.Node().Euler())}};
  for (engine::SceneNode* c : o.Node().Children())
    AddObject(c->Object(), objects);
}
// The statistics the upgrades change, per entity in query order.
engine::Json BuildStats(ecs::World& world) {
  engine::Json stats = engine::Json::object();
  // Made as an array up front, here and for the lists below, so that a query with no matches still
  // gives [] and not null.
  engine::Json backpacks = engine::Json::array();
  world.GetQuery<Client::PlayerBackpackController>().Each(
      [&](Client::PlayerBackpackController& b) { backpacks.push_back(b.MaxBricks); });
  stats["maxBricks"] = std::move(backpacks);
  engine::Json mining = engine::Json::array();
  world.GetQuery<Client::PlayerMoveComponent>().Each(
      [&](Client::PlayerMoveComponent& p) { mining.push_back(p.MiningSpeed); });
  stats["miningSpeed"] = std::move(mining);
  engine::Json fields = engine::Json::array();
  world.GetQuery<Client::BrickSpawnComponent>().Each([&](Client::BrickSpawnComponent& f) {
    // The inner braces make one pair per field: a single field with values 6 and 8 gives [[6, 8]].
    fields.push_back({f.BrickInColumn, f.BricksInRow});
  });
  stats["fields"] = std::move(fields);
  engine::Json sale = engine::Json::array();
  world.GetQuery<Client::SellPointComponent>().Each(
      [&](Client::SellPointComponent& s) { sale.push_back(s.MoneyForSale); });
  stats["moneyForSale"] = std::move(sale);
  engine::Json walls = engine::Json::array();
  // Only entities that carry both components match, so a wall without its generation component
  // does not appear.
  world.GetQuery<Client::WallHealthComponent, Client::WallGenerationComponent>().Each(
      [&](Client::WallHealthComponent& h, Client::WallGenerationComponent& g) {
        walls.push_back({h.CurrentHealth, h.MaxHealth, g.ColumnCount});
      });
  stats["walls"] = std::move(walls);
  engine::Json turrets = engine::Json::array();
  world.GetQuery<Client::WeaponValuesComponent>().Each([&](Client::WeaponValuesComponent& t) {
    turrets.push_back({t.Damage, t.AttackSpeed});
  });
  stats["turrets"] = std::move(turrets);
  return stats;
}
}  // namespace

engine::Json BuildStateDump(engine::Scene& scene) {
  engine::Json dump;
  dump["frame"] = engine::GetTime().frameCount;
  dump["time"] = engine::GetTime().time;
  dump["errors"] = engine::RuntimeErrorCount();
  engine::Json objects = engine::Json::object();
  for (engine::SceneObject* root : scene.Roots())
    AddObject(*root, objects);
  dump["objects"] = std::move(objects);
  engine::Json labels = engine::Json::object();
  for (engine::Text* t : scene.FindAll<engine::Text>())
    labels[t->Object().Path()] = t->text;
  // Runs after the UI texts and writes into the same object, so at an equal path the world text
  // wins.
  for (engine::WorldText* t : scene.FindAll<engine::WorldText>())
    labels[t->Object().Path()] = t->text;
  dump["labels"] = std::move(labels);
  engine::Json store = engine::Json::object();
  for (const auto& [key, value] : engine::Store().All())
    store[key] = value;
  dump["store"] = std::move(store);
  // The character as its rules see it (the first PlayerMoveComponent of the published world).
  if (ecs::World* world = ecs::PublishedWorld()) {
    auto& players = world->GetQuery<Client::PlayerMoveComponent>();
    // Get(0) below needs at least one match. Without a character the "player" key is left out, but
    // "stats" is still written.
    if (!players.empty()) {
      const Client::PlayerMoveComponent& p = players.Get<Client::PlayerMoveComponent>(0);
      engine::Json player = {{"health", p.CurrentHealth}, {"isDead", p.IsDead}};
      // The handle can resolve to null; then position and euler are left out while health and
      // isDead stay.
      if (const engine::SceneNode* node = p.Transform.Get()) {
        player["position"] = Vec(node->Position());
        player["euler"] = Vec(node->Euler());
      }
      auto& backpacks = world->GetQuery<Client::PlayerBackpackController>();
      if (!backpacks.empty()) {
        const Client::PlayerBackpackController& b = backpacks.Get<Client::PlayerBackpackController>(0);
        player["bricks"] = b.GetCurrentBricks();
        player["capacity"] = b.MaxBricks;
      }
      dump["player"] = std::move(player);
    }
    dump["stats"] = BuildStats(*world);
  }
  engine::Json counts = engine::Json::object();
  for (const auto& [name, count] : scene.LiveCountsByTemplate())
    counts[name] = count;
  dump["counts"] = std::move(counts);
  // What would have been heard and felt: effects started, by name, and vibration pulses.
  engine::Json sounds = engine::Json::object();
  for (const auto& [name, count] : engine::Audio().PlayCounts())
    sounds[name] = count;
  dump["sounds"] = std::move(sounds);
  dump["vibrations"] = engine::Vibration().PulseCount();
  dump["hash"] = StateHash(scene);
  return dump;
}

bool WriteStateDump(const std::string& path, engine::Scene& scene) {
  // The text is complete before the file is opened, so an exception while building it leaves an
  // existing file untouched.
  const std::string text = BuildStateDump(scene).dump(2) + "\n";
  FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) return false;
  const bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
  // fclose comes first in the test so that the file is closed even after a short write. It can
  // also report buffered data that failed to go out, which fwrite alone would miss.
  return std::fclose(f) == 0 && ok;
}

}  // namespace headless
