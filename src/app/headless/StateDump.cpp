#include "StateDump.h"

#include <cstdio>

#include "ecs/Ecs.h"
#include "engine/core/Errors.h"
#include "engine/core/Time.h"
#include "engine/store/ProgressStore.h"
#include "engine/ui/UiElements.h"
#include "game/bricks/PlayerBackpackController.h"
#include "game/player/PlayerMoveComponent.h"

namespace headless {

namespace {
engine::Json Vec(engine::Vec3 v) { return engine::Json::array({v.x, v.y, v.z}); }

void AddObject(engine::SceneObject& o, engine::Json& objects) {
  objects[o.Path()] = {{"active", o.ActiveInHierarchy()},
                       {"position", Vec(o.Node().Position())},
                       {"euler", Vec(o.Node().Euler())}};
  for (engine::SceneNode* c : o.Node().Children())
    AddObject(c->Object(), objects);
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
  for (engine::WorldText* t : scene.FindAll<engine::WorldText>())
    labels[t->Object().Path()] = t->text;
  dump["labels"] = std::move(labels);
  engine::Json store = engine::Json::object();
  for (const auto& [key, value] : engine::Store().All())
    store[key] = value;
  dump["store"] = std::move(store);
  // Live enemies by template (their scene objects; a dying one counts until the end of its frame).
  engine::Json enemies = engine::Json::object();
  for (const auto& [name, count] : scene.LiveCountsByTemplate())
    if (name.rfind("Enemy", 0) == 0 && name.find("Death") == std::string::npos) enemies[name] = count;
  dump["counts"]["enemies"] = std::move(enemies);
  // The character as its rules see it (the first PlayerMoveComponent of the published world).
  if (ecs::World* world = ecs::PublishedWorld()) {
    auto& players = world->GetQuery<Client::PlayerMoveComponent>();
    if (!players.empty()) {
      const Client::PlayerMoveComponent& p = players.Get<Client::PlayerMoveComponent>(0);
      engine::Json player = {{"health", p.CurrentHealth}, {"isDead", p.IsDead}};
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
  }
  engine::Json counts = engine::Json::object();
  for (const auto& [name, count] : scene.LiveCountsByTemplate())
    counts[name] = count;
  dump["counts"] = std::move(counts);
  return dump;
}

bool WriteStateDump(const std::string& path, engine::Scene& scene) {
  const std::string text = BuildStateDump(scene).dump(2) + "\n";
  FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) return false;
  const bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
  return std::fclose(f) == 0 && ok;
}

}  // namespace headless
