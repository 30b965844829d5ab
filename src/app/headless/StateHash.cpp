/*
 * Writes the scene tree, the published ECS world, the progress store and the labels as one text,
 * then folds that text into a 64-bit hash. StateHashText gathers lines in maps or vectors and
 * Section appends them under a bracketed header. StateHash takes in nothing but that text, so
 * changing a line's wording, number format or section order changes the digest.
 */
#include "StateHash.h"

#include <algorithm>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <map>
#include <vector>

#include "ecs/Ecs.h"
#include "engine/store/ProgressStore.h"
#include "engine/ui/UiElements.h"
#include "game/bricks/PlayerBackpackController.h"
#include "game/enemies/EnemyComponent.h"
#include "game/frame/CooldownComponent.h"
#include "game/player/PlayerMoveComponent.h"
#include "game/turrets/WeaponRotationComponent.h"
#include "game/wall/WallHealthComponent.h"

namespace headless {

namespace {

// Rounds to the nearest 1/1024, halves away from zero: 0.5 gives 512, and 1.0005 (1024.512 after
// scaling) gives 1025.
long long Quantise(float v) {
  const double q = std::round(static_cast<double>(v) * 1024.0);
  return q == 0.0 ? 0 : static_cast<long long>(q);  // -0 and 0 read alike
}

std::string Point(engine::Vec3 v) {
  // Three numbers of up to 20 characters, two commas and the terminator need at most 63 bytes.
  char text[96];
  std::snprintf(text, sizeof(text), "%lld,%lld,%lld", Quantise(v.x), Quantise(v.y), Quantise(v.z));
  return text;
}

// A rotation as its quaternion, the sign chosen so that w >= 0 (q and -q turn alike).
std::string Turn(engine::Quat q) {
  // Example: (0, -0.7071, 0, -0.7071) is negated and reads "0,724,0,724", the same as its
  // opposite.
  if (q.w < 0.0f) q = -q;
  char text[128];
  std::snprintf(text, sizeof(text), "%lld,%lld,%lld,%lld", Quantise(q.x), Quantise(q.y), Quantise(q.z),
                Quantise(q.w));
  return text;
}

// A reference that resolves to nothing reads "-", so a turret without a target still gets its
// line.
std::string PathOf(const engine::Ref<engine::SceneNode>& node) {
  const engine::SceneNode* n = node.Get();
  return n != nullptr ? n->Object().Path() : std::string("-");
}

// Walks the subtree depth first and keeps inactive objects too, marked "off". The path is the key:
// if two objects share one, the object visited later replaces the earlier.
void AddObjects(engine::SceneObject& o, std::map<std::string, std::string>& lines) {
  lines[o.Path()] = (o.ActiveInHierarchy() ? "on " : "off ") + Point(o.Node().Position()) + " turn " +
                    Turn(o.Node().Rotation());
  for (engine::SceneNode* c : o.Node().Children())
    AddObjects(c->Object(), lines);
}

// "key value" lines of a sorted map.
std::vector<std::string> Lines(const std::map<std::string, std::string>& entries) {
  std::vector<std::string> lines;
  lines.reserve(entries.size());
  for (const auto& [key, value] : entries) {
    std::string line = key;
    line += ' ';
    line += value;
    lines.push_back(std::move(line));
  }
  return lines;
}

// The header is written even when there are no items, so an empty section still shows in the text.
void Section(std::string& text, const char* name, const std::vector<std::string>& items) {
  text += "[";
  text += name;
  text += "]\n";
  for (const std::string& item : items) {
    text += item;
    text += '\n';
  }
}

}  // namespace

std::string StateHashText(engine::Scene& scene) {
  std::string text;
  std::map<std::string, std::string> objects;
  for (engine::SceneObject* root : scene.Roots())
    AddObjects(*root, objects);
  Section(text, "objects", Lines(objects));

  std::vector<std::string> items, enemies, walls, cooldowns, turrets;
  // Without a published world these five lists stay empty, but their headers are still written
  // below.
  if (ecs::World* world = ecs::PublishedWorld()) {
    world->GetQuery<Client::PlayerMoveComponent>().Each([&](Client::PlayerMoveComponent& p) {
      const engine::SceneNode* node = p.Transform.Get();
      // Position (0.5, 0, -1) with health 100 reads "512,0,-1024 health 102400 alive".
      items.push_back((node != nullptr ? Point(node->Position()) : std::string("-")) + " health " +
                      std::to_string(Quantise(p.CurrentHealth)) + (p.IsDead ? " dead" : " alive"));
    });
    world->GetQuery<Client::PlayerBackpackController>().Each([&](Client::PlayerBackpackController& b) {
      items.push_back("bricks " + std::to_string(b.GetCurrentBricks()) + "/" + std::to_string(b.MaxBricks));
    });
    world->GetQuery<Client::EnemyComponent>().Each([&](Client::EnemyComponent& e) {
      const engine::SceneNode* node = e.Transform.Get();
      enemies.push_back((node != nullptr ? Point(node->Position()) : std::string("-")) + " health " +
                        std::to_string(e.CurrentHealth) + "/" + std::to_string(e.MaxHealth) + " state " +
                        std::to_string(static_cast<int>(e.CurrentState)));
    });
    world->GetQuery<Client::WallHealthComponent>().Each([&](Client::WallHealthComponent& w) {
      walls.push_back(std::to_string(w.CurrentHealth) + "/" + std::to_string(w.MaxHealth));
    });
    world->GetQuery<Client::CooldownComponent>().Each([&](Client::CooldownComponent& c) {
      cooldowns.push_back(std::to_string(Quantise(c.CurrentValue)) + "/" +
                          std::to_string(Quantise(c.CooldownTime)) + (c.IsStop ? " stopped" : " running"));
    });
    world->GetQuery<Client::WeaponRotationComponent>().Each([&](Client::WeaponRotationComponent& w) {
      turrets.push_back(PathOf(w.TowerTransform) + " target " + PathOf(w.Target));
    });
  }
  // The order is that of text, so "100/100" comes before "80/100"; any fixed order will do. Equal
  // lines are kept, so two walls in the same state still count as two.
  std::sort(items.begin(), items.end());
  std::sort(enemies.begin(), enemies.end());
  std::sort(walls.begin(), walls.end());
  std::sort(cooldowns.begin(), cooldowns.end());
  std::sort(turrets.begin(), turrets.end());
  Section(text, "player", items);
  Section(text, "enemies", enemies);
  Section(text, "walls", walls);
  Section(text, "cooldowns", cooldowns);
  Section(text, "turrets", turrets);

  items.clear();
  for (const auto& [key, value] : engine::Store().All())
    items.push_back(key + "=" + std::to_string(value));
  std::sort(items.begin(), items.end());
  Section(text, "store", items);

  std::map<std::string, std::string> labels;
  for (engine::Text* t : scene.FindAll<engine::Text>())
    labels[t->Object().Path()] = t->text;
  // Both kinds of label share one map; on the same path the WorldText entry, written second, wins.
  for (engine::WorldText* t : scene.FindAll<engine::WorldText>())
    labels[t->Object().Path()] = t->text;
  Section(text, "labels", Lines(labels));

  items.clear();
  for (const auto& [name, count] : scene.LiveCountsByTemplate())
    items.push_back(name + " " + std::to_string(count));
  Section(text, "counts", items);
  return text;
}

std::string StateHash(engine::Scene& scene) {
  uint64_t h = 0xcbf29ce484222325ull;  // FNV-1a, 64 bits
  // The byte must be unsigned: a signed char above 0x7f, as in UTF-8 labels, would be
  // sign-extended and flip the upper bits of the hash as well.
  for (const unsigned char c : StateHashText(scene)) {
    h ^= c;
    h *= 0x100000001b3ull;
  }
  char hex[17];
  // Zero padding keeps the length at 16 digits for small values too; the 17th byte holds the
  // terminator.
  std::snprintf(hex, sizeof(hex), "%016" PRIx64, h);
  return hex;
}

}  // namespace headless
