#include "Timeline.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <string>

#include <unistd.h>

#include "ecs/Ecs.h"
#include "engine/assets/Json.h"
#include "engine/core/Handle.h"
#include "engine/scene/Scene.h"
#include "engine/store/ProgressStore.h"
#include "game/frame/SavedKeys.h"
#include "game/player/PlayerMoveComponent.h"
#include "game/upgrades/UpgradeComponent.h"
#include "game/wall/WallHealthComponent.h"

namespace headless {

long ResidentKiB() {
  FILE* f = std::fopen("/proc/self/statm", "r");
  if (f == nullptr) return 0;
  long size = 0, resident = 0;
  const int read = std::fscanf(f, "%ld %ld", &size, &resident);
  std::fclose(f);
  return read == 2 ? resident * (sysconf(_SC_PAGESIZE) / 1024) : 0;
}

void Timeline::AfterFrame(engine::SceneManager& scenes, double time) {
  engine::Scene* scene = scenes.Active();
  if (scene == nullptr) return;
  // Deaths are counted as they happen: a death and the restart after it can fall between two samples.
  if (ecs::World* world = ecs::PublishedWorld()) {
    auto& players = world->GetQuery<Client::PlayerMoveComponent>();
    const bool dead = !players.empty() && players.Get<Client::PlayerMoveComponent>(0).IsDead;
    if (dead && !m_wasDead) ++m_deaths;
    m_wasDead = dead;
  }
  const int wave = Client::SavedWave(engine::Store());
  if (m_wave >= 0 && wave != m_wave) Write(*scene, time, "wave", wave);
  m_wave = wave;
  if (time + 1e-9 >= m_next) {
    Write(*scene, time, "sample", wave);
    m_next += m_every;
  }
}

void Timeline::Write(engine::Scene& scene, double time, const char* at, int wave) {
  int lowestWall = INT_MAX;
  // Between two scenes (a lost run reloading) there is no world, or one not yet converted: the levels
  // bought are still those last seen.
  int upgrades = m_upgrades;
  if (ecs::World* world = ecs::PublishedWorld()) {
    auto& walls = world->GetQuery<Client::WallHealthComponent>();
    for (int k = 0; k < walls.size(); ++k)
      lowestWall = std::min(lowestWall, walls.Get<Client::WallHealthComponent>(k).CurrentHealth);
    // Levels are saved and survive a lost run, so their sum is every upgrade bought since a fresh store.
    auto& records = world->GetQuery<Client::UpgradeComponent>();
    if (records.size() > 0) {
      upgrades = 0;
      for (int k = 0; k < records.size(); ++k)
        upgrades += records.Get<Client::UpgradeComponent>(k).CurrentLevel;
      m_upgrades = upgrades;
    }
  }
  engine::Json line = engine::Json::object();
  line["t"] = std::round(time * 1000.0) / 1000.0;
  line["at"] = at;
  line["wave"] = wave;
  line["money"] = engine::Store().GetInt(std::string(Client::kCurrentMoneyKey), 0);
  line["lowestWall"] = lowestWall == INT_MAX ? engine::Json(nullptr) : engine::Json(lowestWall);
  line["deaths"] = m_deaths;
  line["upgrades"] = upgrades;
  line["handles"] = engine::Handled::LiveCount();
  line["rssKiB"] = ResidentKiB();
  engine::Json counts = engine::Json::object();
  for (const auto& [name, n] : scene.LiveCountsByTemplate())
    counts[name] = n;
  line["counts"] = counts;
  const std::string text = line.dump() + "\n";
  std::fwrite(text.data(), 1, text.size(), m_out);
  std::fflush(m_out);
}

}  // namespace headless
