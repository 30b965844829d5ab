// How the bot plays, in the order it asks itself every tenth of a second:
//   1. a lose screen or the turret window is up: deal with it (try again; buy what the money covers,
//      then close);
//   2. the START / SKIP tab is on the screen: START at once, SKIP when every wall is whole and there
//      is nothing to buy (the pause is only worth waiting out for those);
//   3. a job, kept until it is done so the character does not dither: repair a wall that is low
//      (any bricks carried) or damaged (a full backpack), sell a full backpack, buy the upgrade it
//      wants most once it can pay for it, otherwise gather (the nearest loose brick, else the ore);
//   4. walk there: a shortest way round the solid things on the map (ore, rock, sell table); when an
//      enemy that can reach the character (inside the base, or at a fallen wall) comes close, run the
//      way that keeps the most room, never out of the base; a sidestep when it stops moving.
#include "bot/Bot.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>

#include <glm/geometric.hpp>

#include "engine/core/Screen.h"
#include "engine/render/Camera.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiElements.h"

namespace bot {

namespace {

using engine::Vec2;
using engine::Vec3;

constexpr const char* kWallNames[4] = {"WallTop", "WallRight", "WallBottom", "WallLeft"};
constexpr const char* kTurretPads[4] = {"TurretPads/TurretPadTop", "TurretPads/TurretPadRight",
                                        "TurretPads/TurretPadBottom", "TurretPads/TurretPadLeft"};
// The stat pads and how soon the bot wants each (its price times this; lowest first). Capacity and pay
// make every later trip worth more; the wall buys time; mining is for when the fields are bare.
struct PadWish {
  const char* path;
  float weight;
};
constexpr PadWish kStatPads[] = {
    {"UpgradePads/Backpack", 0.8f},    {"UpgradePads/MoneyPerBatch", 1.0f},
    {"UpgradePads/WallHealth", 1.1f},  {"UpgradePads/BrickField0", 1.5f},
    {"UpgradePads/BrickField1", 1.5f}, {"UpgradePads/MoneyPerKill", 1.6f},
    {"UpgradePads/MiningSpeed", 3.0f},
};
static_assert(std::size(kStatPads) == 7, "one seed lean per stat pad (Bot::m_padLean)");
constexpr float kTurretWeight = 0.45f;
constexpr int kTurretFirstGuess = 40;  // a turret's price before its window was ever seen
constexpr const char* kWindow = "Canvas/TurretUpgrade/Window";
// The rest of what the bot looks at, by scene path.
constexpr const char* kPlayer = "Player";
constexpr const char* kPlayerStack = "Player/Stack";
constexpr const char* kFullLabel = "Player/FullLabel";
constexpr const char* kMoneyText = "Canvas/Money/Text";
constexpr const char* kRestartButton = "Canvas/LoseScreen/Panel/RestartButton";
constexpr const char* kSkipWaveButton = "Canvas/SkipWaveButton";
constexpr const char* kSkipWaveText = "Canvas/SkipWaveButton/Text";
constexpr const char* kWallPointers = "Canvas/Pointers/";
constexpr const char* kOre = "OreDeposit";
constexpr const char* kRock = "Rock";
constexpr const char* kSellPoint = "SellPoint";
constexpr const char* kSellZone = "SellPoint/SellZone";
constexpr const char* kPanel = "Canvas/TurretUpgrade/Window/Panel/";

constexpr float kInside = 15.2f;       // an enemy this close to the centre on both axes is in the base
constexpr float kRoam = 13.8f;         // the character keeps this far inside
constexpr float kDangerRadius = 6.0f;  // a threat closer than this and the character runs
constexpr float kPanicRadius = 3.0f;   // closer than this the job's way hardly counts
constexpr float kArrive = 0.35f;
constexpr float kBodyMargin = 0.6f;  // the character's radius and a little air
constexpr float kKnob = 120.0f;  // how far the finger drags from where it went down (the ring is 330 wide)

struct Box {
  Vec2 centre;
  Vec2 half;
};

Vec2 Flat(Vec3 p) { return {p.x, p.z}; }   // a world point seen from above
Vec2 Flat2(Vec3 p) { return {p.x, p.y}; }  // a screen corner

std::string TextOf(const engine::SceneObject* o) {
  if (o == nullptr) return {};
  if (const auto* t = o->GetComponent<engine::Text>()) return t->GetText();
  if (const auto* t = o->GetComponent<engine::WorldText>()) return t->GetText();
  return {};
}

// The leading whole number of a label ("70/100" gives 70), none for "MAX" or an empty label.
std::optional<int> NumberIn(std::string_view text, size_t from = 0) {
  size_t i = from;
  while (i < text.size() && (text[i] < '0' || text[i] > '9'))
    ++i;
  size_t j = i;
  while (j < text.size() && text[j] >= '0' && text[j] <= '9')
    ++j;
  int value = 0;
  if (i == j || std::from_chars(text.data() + i, text.data() + j, value).ec != std::errc{})
    return std::nullopt;
  return value;
}

// The centre of a button in screen pixels when it is on the screen, none otherwise.
std::optional<Vec2> ScreenCentre(const engine::SceneObject* o) {
  const auto* rect = o != nullptr ? o->GetComponent<engine::RectTransform>() : nullptr;
  if (rect == nullptr) return std::nullopt;
  Vec3 corners[4];
  rect->ScreenCorners(corners);
  const Vec2 centre = (Flat2(corners[0]) + Flat2(corners[2])) * 0.5f;
  const engine::Screen& screen = engine::GetScreen();
  if (centre.x < 0 || centre.y < 0 || centre.x > static_cast<float>(screen.width) ||
      centre.y > static_cast<float>(screen.height))
    return std::nullopt;
  return centre;
}

// Whether a world point is in the picture: in front of the camera and inside the screen.
bool InView(const engine::Camera* camera, Vec3 world) {
  if (camera == nullptr) return false;
  const Vec3 p = camera->WorldToScreenPoint(world);
  const engine::Screen& screen = engine::GetScreen();
  return p.z > 0.0f && p.x >= 0.0f && p.y >= 0.0f && p.x <= static_cast<float>(screen.width) &&
         p.y <= static_cast<float>(screen.height);
}

bool SegmentHitsBox(Vec2 a, Vec2 b, const Box& box) {
  // Slabs: the segment a + t (b - a), t in [0, 1], against the box's two axes.
  float t0 = 0.0f, t1 = 1.0f;
  const Vec2 d = b - a;
  for (int axis = 0; axis < 2; ++axis) {
    const float lo = box.centre[axis] - box.half[axis], hi = box.centre[axis] + box.half[axis];
    if (std::abs(d[axis]) < 1e-6f) {
      if (a[axis] < lo || a[axis] > hi) return false;
      continue;
    }
    float u0 = (lo - a[axis]) / d[axis], u1 = (hi - a[axis]) / d[axis];
    if (u0 > u1) std::swap(u0, u1);
    t0 = std::max(t0, u0);
    t1 = std::min(t1, u1);
    if (t0 > t1) return false;
  }
  return true;
}

bool Inside(Vec2 p, const Box& box) {
  return std::abs(p.x - box.centre.x) < box.half.x && std::abs(p.y - box.centre.y) < box.half.y;
}

int SideOf(Vec2 p) {
  if (std::abs(p.y) >= std::abs(p.x)) return p.y > 0 ? 0 : 2;
  return p.x > 0 ? 1 : 3;
}

// A fixed hash of the seed and a slot to [0, 1): the same seed leans the same way in every run.
float Lean(uint64_t seed, uint64_t slot) {
  uint64_t z = seed * 0x9E3779B97F4A7C15ull + (slot + 1) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  z ^= z >> 31;
  return static_cast<float>(z >> 40) / static_cast<float>(1u << 24);
}

}  // namespace

Bot::Bot(uint64_t seed, Profile profile) : m_profile(profile) {
  // Seed 0 is the plain player (tests and the web page's bot); others lean by up to a fifth either way,
  // enough to swap pads whose wishes are close, never to turn a cheap first level into a late one.
  if (seed == 0) {
    m_padLean.fill(1.0f);
    return;
  }
  for (size_t i = 0; i < m_padLean.size(); ++i)
    m_padLean[i] = 0.8f + 0.4f * Lean(seed, i);
  m_turretLean = 0.8f + 0.4f * Lean(seed, 7);
  m_lowShare = 0.45f + 0.3f * Lean(seed, 8);
  m_sidestepSign = Lean(seed, 9) < 0.5f ? 1 : -1;
}

struct Bot::Sight {
  Vec2 player{0.0f};
  int bricks = 0;     // the bricks on the character's back
  bool full = false;  // the "MAX" label stands over them
  int money = 0;
  std::vector<Wall> walls;
  std::vector<Pad> pads;  // stat pads, then the four turret pads (their cost from memory)
  std::vector<Vec2> looseBricks;
  std::vector<Vec2> threats;  // enemies that can reach the character: inside, or at a fallen wall
  std::vector<Box> solids;
  Vec2 minePoint{0.0f};
  Vec2 sellPoint{0.0f};
};

const engine::SceneObject* Bot::Visible(const engine::Scene& scene, std::string_view path) {
  // A path is looked up once and kept as a handle: the lookup walks the scene, the handle is one read.
  // A handle that reads none (its object removed, the scene reloaded) is looked up again.
  engine::Ref<engine::SceneObject>& known = m_found[std::string(path)];
  const engine::SceneObject* o = known.Get();
  if (o == nullptr || o->Owner() != &scene) {
    o = scene.Find(path);
    known = const_cast<engine::SceneObject*>(o);
  }
  return o != nullptr && !o->IsDestroyed() && o->ActiveInHierarchy() ? o : nullptr;
}

std::string Bot::TextAt(const engine::Scene& scene, std::string_view path) {
  return TextOf(Visible(scene, path));
}

std::optional<Vec2> Bot::OnScreen(const engine::Scene& scene, std::string_view path) {
  return ScreenCentre(Visible(scene, path));
}

std::vector<Gesture> Bot::Step(const engine::Scene& scene, double time) {
  std::vector<Gesture> out;
  if (time + 1e-9 < m_nextThink) return out;
  m_nextThink = time + kThinkSeconds;
  if (m_profile == Profile::Idle)
    Idle(scene, time, out);
  else
    Think(scene, time, out);
  return out;
}

bool Bot::Tap(const engine::Scene& scene, const std::string& path, double time, std::vector<Gesture>& out) {
  if (time < m_nextTap) return false;
  const std::optional<Vec2> at = OnScreen(scene, path);
  if (!at) return false;
  out.push_back({Gesture::Kind::Tap, *at, 1, path});
  m_nextTap = time + 0.25;  // a finger, not a machine gun; the label changes by the next glance
  return true;
}

void Bot::Hold(std::optional<Vec2> direction, std::vector<Gesture>& out) {
  if (!direction) {
    if (m_fingerDown) out.push_back({Gesture::Kind::Up, m_fingerBase + m_heldDirection * kKnob, 0, {}});
    m_fingerDown = false;
    m_heldDirection = Vec2(0.0f);
    return;
  }
  // World +x is the screen's right and world +z its up, so the finger moves the way the character should.
  const Vec2 d = glm::normalize(*direction);
  if (!m_fingerDown) {
    const engine::Screen& screen = engine::GetScreen();
    m_fingerBase = {0.5f * static_cast<float>(screen.width), 0.25f * static_cast<float>(screen.height)};
    out.push_back({Gesture::Kind::Down, m_fingerBase, 0, {}});
    m_fingerDown = true;
  } else if (glm::dot(d, m_heldDirection) > 0.9986f) {  // within 3 degrees: the finger stays
    return;
  }
  m_heldDirection = d;
  out.push_back({Gesture::Kind::Drag, m_fingerBase + d * kKnob, 0, {}});
}

Vec2 Bot::NextWaypoint(const Sight& sight, Vec2 from, Vec2 goal) const {
  std::vector<Box> solids;
  for (const Box& b : sight.solids)
    if (!Inside(from, b)) solids.push_back(b);  // already pushed into one: walk out of it freely
  auto clear = [&](Vec2 a, Vec2 b) {
    for (const Box& box : solids)
      if (SegmentHitsBox(a, b, box)) return false;
    return true;
  };
  if (clear(from, goal)) return goal;
  // A shortest way over the boxes' corners (a little outside them), Dijkstra on a dozen points.
  std::vector<Vec2> nodes{from, goal};
  for (const Box& box : solids)
    for (int sx = -1; sx <= 1; sx += 2)
      for (int sy = -1; sy <= 1; sy += 2)
        nodes.push_back(box.centre + Vec2(static_cast<float>(sx) * (box.half.x + 0.3f),
                                          static_cast<float>(sy) * (box.half.y + 0.3f)));
  const size_t n = nodes.size();
  std::vector<float> dist(n, 1e30f);
  std::vector<int> prev(n, -1);
  std::vector<bool> done(n, false);
  dist[0] = 0.0f;
  for (size_t round = 0; round < n; ++round) {
    int u = -1;
    for (size_t i = 0; i < n; ++i)
      if (!done[i] && (u < 0 || dist[i] < dist[static_cast<size_t>(u)])) u = static_cast<int>(i);
    if (u < 0 || dist[static_cast<size_t>(u)] >= 1e30f) break;
    done[static_cast<size_t>(u)] = true;
    if (u == 1) break;
    for (size_t v = 0; v < n; ++v) {
      if (done[v] || !clear(nodes[static_cast<size_t>(u)], nodes[v])) continue;
      const float alt = dist[static_cast<size_t>(u)] + glm::length(nodes[v] - nodes[static_cast<size_t>(u)]);
      if (alt < dist[v]) {
        dist[v] = alt;
        prev[v] = u;
      }
    }
  }
  if (prev[1] < 0) return goal;  // boxed in: head straight on and let the sidestep sort it out
  int step = 1;
  while (prev[static_cast<size_t>(step)] != 0)
    step = prev[static_cast<size_t>(step)];
  return nodes[static_cast<size_t>(step)];
}

std::optional<Vec2> Bot::Steer(const Sight& sight, Vec2 goal, bool stopAtGoal, double time) {
  const Vec2 p = sight.player;
  goal = glm::clamp(goal, Vec2(-kRoam), Vec2(kRoam));
  std::optional<Vec2> dir;
  if (glm::length(goal - p) > kArrive || !stopAtGoal) {
    const Vec2 w = NextWaypoint(sight, p, goal);
    if (glm::length(w - p) > 1e-3f) dir = glm::normalize(w - p);
  }
  // Enemies that can reach the character chase it: when one comes close, run the way that keeps the
  // most room to the nearest of them a moment from now, inside the base and clear of the solid
  // things, leaning towards the job's way when several ways are as good.
  float nearest = 1e9f;
  for (Vec2 e : sight.threats)
    nearest = std::min(nearest, glm::length(p - e));
  if (nearest < kDangerRadius) {
    dir = Flee(sight, dir, nearest);
    m_activity = "keeping away";
  }
  // Never out through a breach: the base is where the bricks, the pads and the turrets' cover are.
  if (dir)
    for (int axis = 0; axis < 2; ++axis)
      if (std::abs(p[axis]) > kRoam && (*dir)[axis] * p[axis] > 0) {
        (*dir)[axis] = -0.3f * (p[axis] > 0 ? 1.0f : -1.0f);
        *dir = glm::normalize(*dir);
      }
  return Unstick(p, dir, time);
}

Vec2 Bot::Flee(const Sight& sight, std::optional<Vec2> jobWay, float nearest) const {
  constexpr int kWays = 24;
  constexpr float kLookAhead = 2.4f;  // metres: about 0.4 s of running
  const Vec2 p = sight.player;
  float bestScore = -1e9f;
  Vec2 best(0.0f);
  for (int k = 0; k < kWays; ++k) {
    const float a = 6.2831853f * static_cast<float>(k) / kWays;
    const Vec2 d(std::cos(a), std::sin(a));
    const Vec2 q = p + d * kLookAhead;
    float room = 1e9f;
    for (Vec2 e : sight.threats)
      room = std::min(room, glm::length(q - e));
    float score = std::min(room, kDangerRadius);
    if (std::abs(q.x) > kRoam || std::abs(q.y) > kRoam) score -= 4.0f;  // a corner is where it gets caught
    for (const Box& box : sight.solids)
      if (Inside(q, box)) score -= 2.0f;
    if (jobWay) score += 0.8f * glm::dot(d, *jobWay) * (nearest > kPanicRadius ? 1.0f : 0.3f);
    if (score > bestScore) {
      bestScore = score;
      best = d;
    }
  }
  return best;
}

// Stopped by something it does not see (an enemy's body, a corner): step aside for a moment.
std::optional<Vec2> Bot::Unstick(Vec2 p, std::optional<Vec2> dir, double time) {
  if (dir) {
    if (time < m_sidestepUntil) return m_sidestep;
    if (time - m_lastProgressTime >= 1.0) {
      if (glm::length(p - m_lastProgressPoint) < 0.4f) {
        m_sidestepSign = -m_sidestepSign;
        m_sidestep = Vec2(-dir->y, dir->x) * static_cast<float>(m_sidestepSign);
        m_sidestepUntil = time + 0.6;
      }
      m_lastProgressPoint = p;
      m_lastProgressTime = time;
    }
  } else {
    m_lastProgressPoint = p;
    m_lastProgressTime = time;
  }
  return dir;
}

void Bot::Idle(const engine::Scene& scene, double time, std::vector<Gesture>& out) {
  if (OnScreen(scene, kRestartButton)) {
    m_activity = "trying again";
    Tap(scene, kRestartButton, time, out);
  } else if (TextAt(scene, kSkipWaveText) == "START") {
    m_activity = "starting";
    Tap(scene, kSkipWaveButton, time, out);
  } else {
    m_activity = "watching";
  }
}

struct Bot::Needs {
  const Wall* low = nullptr;      // below the seed's share (60 % for seed 0): repair with whatever is carried
  const Wall* damaged = nullptr;  // a brick's worth of damage or more
  bool allWhole = true;
  const Pad* wish = nullptr;  // the pad wanted most (cost times weight lowest)
  bool canBuy = false;        // and the money covers it
};

void Bot::Think(const engine::Scene& scene, double time, std::vector<Gesture>& out) {
  Sight s;
  if (!LookAtCharacter(scene, s)) {
    Hold(std::nullopt, out);
    return;
  }
  if (HandleDialogs(scene, s, time, out)) return;
  LookAtMap(scene, time, s);
  const Needs needs = Weigh(s);

  // START whenever it shows; SKIP once there is nothing better to do with the pause.
  const std::string tab = TextAt(scene, kSkipWaveText);
  if (tab == "START" || (tab == "SKIP" && needs.allWhole && !needs.canBuy && !s.full))
    Tap(scene, kSkipWaveButton, time, out);

  ChooseJob(s, needs, time);
  bool stop = true;
  const Vec2 goal = GoalOf(s, stop);
  Hold(Steer(s, goal, stop, time), out);
}

// Where the character is and what it carries; false when it is not in the scene.
bool Bot::LookAtCharacter(const engine::Scene& scene, Sight& s) {
  const engine::SceneObject* player = Visible(scene, kPlayer);
  if (player == nullptr) return false;
  s.player = Flat(player->Node().Position());
  // The backpack as it looks: the bricks standing on the character's back, and "MAX" over a full stack.
  if (const engine::SceneObject* stack = Visible(scene, kPlayerStack))
    for (const engine::SceneNode* brick : stack->Node().Children())
      if (!brick->Object().IsDestroyed() && brick->Object().ActiveInHierarchy()) ++s.bricks;
  s.full = TextAt(scene, kFullLabel) == "MAX";
  s.money = NumberIn(TextAt(scene, kMoneyText)).value_or(0);
  return true;
}

// A lose screen or the turret window: dealt with, and nothing else this glance (true).
bool Bot::HandleDialogs(const engine::Scene& scene, const Sight& s, double time, std::vector<Gesture>& out) {
  if (OnScreen(scene, kRestartButton)) {
    m_activity = "trying again";
    Hold(std::nullopt, out);
    Tap(scene, kRestartButton, time, out);
    m_job = Job::None;
    return true;
  }
  if (Visible(scene, kWindow) != nullptr) {
    UpgradeTurret(scene, s, time, out);
    return true;
  }
  return false;
}

// The turret window: buy what the money covers, cheaper first, then close it.
void Bot::UpgradeTurret(const engine::Scene& scene, const Sight& s, double time, std::vector<Gesture>& out) {
  Hold(std::nullopt, out);
  m_activity = "upgrading a turret";
  const int turret = NumberIn(TextAt(scene, std::string(kPanel) + "Title")).value_or(1) - 1;
  const std::optional<int> damage = NumberIn(TextAt(scene, std::string(kPanel) + "Damage/BuyButton/Cost"));
  const std::optional<int> speed =
      NumberIn(TextAt(scene, std::string(kPanel) + "AttackSpeed/BuyButton/Cost"));
  const bool known = turret >= 0 && turret < 4;
  if (known)
    m_turretCost[static_cast<size_t>(turret)] = std::min(damage.value_or(INT_MAX), speed.value_or(INT_MAX));
  std::string buy;
  if (damage && s.money >= *damage && (!speed || *damage <= *speed || s.money < *speed))
    buy = "Damage";
  else if (speed && s.money >= *speed)
    buy = "AttackSpeed";
  if (!buy.empty()) {
    Tap(scene, std::string(kPanel) + buy + "/BuyButton", time, out);
  } else if (Tap(scene, std::string(kPanel) + "Close", time, out)) {
    if (known) m_turretVisited[static_cast<size_t>(turret)] = time;
    m_job = Job::None;
  }
}

// What is on the map: the walls, the pads, the enemies and bricks, the solid things.
void Bot::LookAtMap(const engine::Scene& scene, double time, Sight& s) {
  std::array<bool, 4> fallen{{false, false, false, false}};  // per side, in the walls' order
  for (int i = 0; i < 4; ++i) {
    const std::string base = std::string("Walls/") + kWallNames[i];
    const std::string badge = TextAt(scene, base + "/HealthBadge/Label");
    const engine::SceneObject* zone = Visible(scene, base + "/RepairZone");
    const std::optional<int> health = NumberIn(badge);
    const size_t slash = badge.find('/');
    const std::optional<int> max = slash == std::string::npos ? std::nullopt : NumberIn(badge, slash);
    if (!health || !max || zone == nullptr) continue;
    s.walls.push_back({kWallNames[i], *health, *max, zone->Node().Position()});
    fallen[static_cast<size_t>(i)] = *health <= 0;
  }
  for (size_t i = 0; i < std::size(kStatPads); ++i) {
    const PadWish& wish = kStatPads[i];
    const engine::SceneObject* pad = Visible(scene, wish.path);
    if (pad == nullptr) continue;
    s.pads.push_back({wish.path, pad->Node().Position(),
                      NumberIn(TextAt(scene, std::string(wish.path) + "/Cost")), wish.weight * m_padLean[i]});
  }
  LookAtEnemiesAndBricks(scene, fallen, s);
  LookAtTurretPads(scene, time, s);
  auto solid = [&](const char* path, Vec2 half) {
    if (const engine::SceneObject* o = Visible(scene, path))
      s.solids.push_back({Flat(o->Node().Position()), half + Vec2(kBodyMargin)});
  };
  solid(kOre, {1.4f, 1.3f});
  solid(kRock, {1.0f, 1.0f});
  solid(kSellPoint, {1.7f, 0.85f});
  if (const engine::SceneObject* ore = Visible(scene, kOre))
    s.minePoint = Flat(ore->Node().Position()) + Vec2(-2.1f, 0.0f);  // its near side, inside the mining zone
  if (const engine::SceneObject* sell = Visible(scene, kSellZone))
    s.sellPoint = Flat(sell->Node().Position());
}

// Enemies only where the picture shows them; the sides beyond it by the wall pointers at the screen's
// edge, which show for a wall under attack out of sight.
void Bot::LookAtEnemiesAndBricks(const engine::Scene& scene, const std::array<bool, 4>& fallen, Sight& s) {
  const engine::Camera* camera = engine::Camera::Main(scene);
  for (const engine::SceneObject* o : scene.AllObjects()) {
    if (o->IsDestroyed() || o->TemplateName().empty() || !o->ActiveInHierarchy()) continue;
    const std::string& t = o->TemplateName();
    const Vec2 at = Flat(o->Node().Position());
    if (t == "FieldBrick" || t == "RockBrick") {
      s.looseBricks.push_back(at);
    } else if (t == "EnemyBase" || t == "EnemySmall" || t == "EnemyBig" || t == "EnemyBoss") {
      if (!InView(camera, o->Node().Position())) continue;
      const bool inside = std::abs(at.x) < kInside && std::abs(at.y) < kInside;
      if (!inside) m_sideSeen[static_cast<size_t>(SideOf(at))] = true;
      if (inside || fallen[static_cast<size_t>(SideOf(at))]) s.threats.push_back(at);
    }
  }
  for (size_t i = 0; i < 4; ++i)
    if (Visible(scene, std::string(kWallPointers) + kWallNames[i]) != nullptr) m_sideSeen[i] = true;
  m_sideSeen[0] = true;  // the first side is the one in front of the character from the start
}

// The turret pads of the sides seen, not visited lately, at their price from memory.
void Bot::LookAtTurretPads(const engine::Scene& scene, double time, Sight& s) {
  for (size_t i = 0; i < 4; ++i) {
    const engine::SceneObject* pad = Visible(scene, kTurretPads[i]);
    if (pad == nullptr || !m_sideSeen[i] || time - m_turretVisited[i] < 45.0) continue;
    const int cost = m_turretCost[i].value_or(kTurretFirstGuess);
    if (cost == INT_MAX) continue;  // both at the top level
    s.pads.push_back({kTurretPads[i], pad->Node().Position(), cost, kTurretWeight * m_turretLean});
  }
}

Bot::Needs Bot::Weigh(const Sight& s) const {
  Needs n;
  for (const Wall& w : s.walls) {
    if (w.health < w.maxHealth) n.allWhole = false;
    const float share =
        w.maxHealth > 0 ? static_cast<float>(w.health) / static_cast<float>(w.maxHealth) : 1.0f;
    if (share < m_lowShare && (n.low == nullptr || w.health < n.low->health)) n.low = &w;
    if (w.maxHealth - w.health >= 10 && (n.damaged == nullptr || w.health < n.damaged->health))
      n.damaged = &w;
  }
  for (const Pad& pad : s.pads)
    if (pad.cost && (n.wish == nullptr || static_cast<float>(*pad.cost) * pad.weight <
                                              static_cast<float>(*n.wish->cost) * n.wish->weight))
      n.wish = &pad;
  n.canBuy = n.wish != nullptr && s.money >= *n.wish->cost;
  return n;
}

namespace {

template <class T>
const T* Named(const std::vector<T>& list, const std::string& name) {
  for (const T& item : list)
    if (item.name == name) return &item;
  return nullptr;
}

template <class T>
const T* AtPath(const std::vector<T>& list, const std::string& path) {
  for (const T& item : list)
    if (item.path == path) return &item;
  return nullptr;
}

}  // namespace

// Jobs under way go on while they still make sense.
bool Bot::KeepJob(const Sight& s, const Needs& needs, double time) const {
  const Wall* jobWall = Named(s.walls, m_jobTarget);
  const Pad* jobPad = AtPath(s.pads, m_jobTarget);
  switch (m_job) {
    case Job::Sell:
      return s.bricks > 0 && needs.low == nullptr;
    case Job::Repair:
      return s.bricks > 0 && jobWall != nullptr && jobWall->health < jobWall->maxHealth;
    case Job::Buy:
      return jobPad != nullptr && jobPad->cost && s.money >= *jobPad->cost && time - m_jobSince < 40.0;
    case Job::Turret:
      return jobPad != nullptr && time - m_jobSince < 12.0;
    case Job::Mine:
      return !s.full && s.looseBricks.size() < 6 && needs.low == nullptr;
    default:
      return false;
  }
}

void Bot::ChooseJob(const Sight& s, const Needs& needs, double time) {
  if (KeepJob(s, needs, time)) return;
  if (m_job == Job::Turret && AtPath(s.pads, m_jobTarget) != nullptr)
    for (size_t i = 0; i < 4; ++i)
      if (m_jobTarget == kTurretPads[i]) m_turretVisited[i] = time;  // the window never came: later
  auto start = [&](Job job, std::string target) {
    if (job != m_job || target != m_jobTarget) m_jobSince = time;
    m_job = job;
    m_jobTarget = std::move(target);
  };
  if (s.bricks > 0 && needs.low != nullptr)
    start(Job::Repair, needs.low->name);
  else if (s.full && needs.damaged != nullptr)
    start(Job::Repair, needs.damaged->name);
  else if (s.full)
    start(Job::Sell, "");
  else if (needs.canBuy)
    start(needs.wish->path.rfind("TurretPads/", 0) == 0 ? Job::Turret : Job::Buy, needs.wish->path);
  else if (!s.looseBricks.empty() && (m_job != Job::Mine || s.looseBricks.size() >= 6))
    start(Job::Gather, "");
  else
    start(Job::Mine, "");
}

// Where the job takes the character (`stop`: stand still there), and the activity it names.
Vec2 Bot::GoalOf(const Sight& s, bool& stop) {
  const Wall* jobWall = Named(s.walls, m_jobTarget);
  const Pad* jobPad = AtPath(s.pads, m_jobTarget);
  Vec2 goal = s.player;
  stop = true;
  switch (m_job) {
    case Job::Repair:
      m_activity = "repairing";
      if (jobWall != nullptr) goal = Flat(jobWall->repairPoint);
      break;
    case Job::Sell:
      m_activity = "selling";
      goal = s.sellPoint;
      break;
    case Job::Buy:
    case Job::Turret:
      m_activity = m_job == Job::Buy ? "buying" : "going to a turret";
      if (jobPad != nullptr) goal = Flat(jobPad->position);
      break;
    case Job::Gather: {
      m_activity = "gathering";
      stop = false;
      float best = 1e9f;
      for (Vec2 b : s.looseBricks)
        if (glm::length(b - s.player) < best) {
          best = glm::length(b - s.player);
          goal = b;
        }
      break;
    }
    default:
      m_activity = "mining";
      goal = s.minePoint;
      break;
  }
  return goal;
}

}  // namespace bot
