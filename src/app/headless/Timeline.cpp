/*
 * Compares the game state after each frame with what it remembered from the frame before, and
 * writes JSON lines on a death, a wave change or a due sample. AfterFrame first lets Count update
 * the running totals, so a line written in the same frame includes them. The differences are taken
 * between successive calls, so a skipped frame blurs the totals.
 */
#include "Timeline.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <string>
#include <string_view>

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

// The second number of statm is the resident size in pages: with 4096-byte pages, 12053 pages give
// 48212 KiB.
long ResidentKiB() {
  FILE* f = std::fopen("/proc/self/statm", "r");
  if (f == nullptr) return 0;
  long size = 0, resident = 0;
  const int read = std::fscanf(f, "%ld %ld", &size, &resident);
  std::fclose(f);
  return read == 2 ? resident * (sysconf(_SC_PAGESIZE) / 1024) : 0;
}

void Timeline::Count() {
  const int money = engine::Store().GetInt(std::string(Client::kCurrentMoneyKey), 0);
  // The first call only sets the baseline, so starting money is not earned. It is the net change
  // that counts: gaining 30 and paying 20 within one frame adds 10 to m_earned.
  if (m_money >= 0) (money > m_money ? m_earned : m_spent) += std::abs(money - m_money);
  m_money = money;
  ecs::World* world = ecs::PublishedWorld();
  if (world == nullptr) return;
  auto& walls = world->GetQuery<Client::WallHealthComponent>();
  // A reloaded scene has new walls: their health is not a blow on the old ones.
  if (world != m_wallWorld || static_cast<int>(m_wallHealth.size()) != walls.size()) {
    m_wallWorld = world;
    // INT_MIN marks a wall with no earlier reading, so its first health is not taken for a blow.
    m_wallHealth.assign(static_cast<size_t>(walls.size()), INT_MIN);
  }
  for (int k = 0; k < walls.size(); ++k) {
    const int health = walls.Get<Client::WallHealthComponent>(k).CurrentHealth;
    int& before = m_wallHealth[static_cast<size_t>(k)];
    // A drop counts once per wall and frame, whatever its size: 100 to 70 is one hit. A rise just
    // becomes the new baseline.
    if (before != INT_MIN && health < before) ++m_hits;
    before = health;
    m_waveLowest = m_waveLowest < 0 ? health : std::min(m_waveLowest, health);
  }
}

void Timeline::AfterFrame(engine::SceneManager& scenes, double time) {
  engine::Scene* scene = scenes.Active();
  if (scene == nullptr) return;
  Count();
  // Deaths are counted as they happen: a death and the restart after it can fall between two samples.
  if (ecs::World* world = ecs::PublishedWorld()) {
    auto& players = world->GetQuery<Client::PlayerMoveComponent>();
    const bool dead = !players.empty() && players.Get<Client::PlayerMoveComponent>(0).IsDead;
    // Only the change from alive to dead counts, so a character lying dead for many frames gives
    // one loss line.
    if (dead && !m_wasDead) {
      ++m_deaths;
      Write(*scene, time, "loss", Client::SavedWave(engine::Store()));
    }
    m_wasDead = dead;
  }
  const int wave = Client::SavedWave(engine::Store());
  if (m_wave >= 0 && wave != m_wave) {
    // Write must come before the two resets: it reports m_wave as the wave left and m_waveLowest
    // as that wave's low.
    Write(*scene, time, "wave", wave);
    m_waveLowest = -1;
  }
  m_wave = wave;
  // The small tolerance keeps rounding in the time from delaying a sample by a frame. m_next
  // advances by the interval, not from the current time, so samples aim at 0, 60, 120 and do not
  // drift.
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
      m_maxedLines = 0;
      for (int k = 0; k < records.size(); ++k) {
        const auto& record = records.Get<Client::UpgradeComponent>(k);
        upgrades += record.CurrentLevel;
        // A record without a positive MaxLevel never counts as maxed. Levels 2, 5 and 0, each with
        // a maximum of 5, give 7 upgrades and 1 maxed line.
        if (record.MaxLevel > 0 && record.CurrentLevel >= record.MaxLevel) ++m_maxedLines;
      }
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
  line["maxedLines"] = m_maxedLines;
  line["earned"] = m_earned;
  line["spent"] = m_spent;
  line["hits"] = m_hits;
  line["waveLowest"] = m_waveLowest < 0 ? engine::Json(nullptr) : engine::Json(m_waveLowest);
  // The view makes this compare the characters, not the pointers.
  if (std::string_view(at) == "wave") line["left"] = m_wave;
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
