/*
 * Moves bricks between a wall's standing and missing lists until the missing count matches its
 * health. Run handles walls that carry the health-change event, gets the target count and picks
 * bricks at random; KnockOut and Restore move the references and start the matching effect. Bricks
 * are deactivated rather than destroyed, so the same objects can come back.
 */
#include "game/wall/RefreshBrickSystem.h"

#include <cmath>
#include <stdexcept>

#include "engine/core/Random.h"
#include "engine/render/ParticleEffect.h"
#include "engine/scene/Scene.h"
#include "engine/timer/TimerFacility.h"
#include "engine/tween/TweenFacility.h"
#include "game/frame/Require.h"

namespace Client {

namespace {

// The reference changes lists even if its object is gone, which keeps the combined count, the
// basis of the target, unchanged.
void KnockOut(WallGenerationComponent& wall, int index) {
  engine::SceneNode* brick = wall.CurrentBrick[static_cast<size_t>(index)].Get();
  if (brick != nullptr) {
    RefreshBrickSystem::DestroyMoveBrick(*brick, wall);
    brick->Object().SetActive(false);
  }
  wall.MissingBrick.push_back(wall.CurrentBrick[static_cast<size_t>(index)]);
  wall.CurrentBrick.erase(wall.CurrentBrick.begin() + index);
}

// The reference is appended at the end, so after a restore the order of CurrentBrick no longer
// follows the courses.
void Restore(WallGenerationComponent& wall, int index) {
  engine::SceneNode* brick = wall.MissingBrick[static_cast<size_t>(index)].Get();
  if (brick != nullptr) {
    brick->Object().SetActive(true);
    RefreshBrickSystem::FixMoveBrick(*brick);
  }
  wall.CurrentBrick.push_back(wall.MissingBrick[static_cast<size_t>(index)]);
  wall.MissingBrick.erase(wall.MissingBrick.begin() + index);
}

int Count(const std::vector<engine::Ref<engine::SceneNode>>& list) { return static_cast<int>(list.size()); }

}  // namespace

int RefreshBrickSystem::KnockedOutTarget(int health, int maxHealth, int bricks) {
  if (maxHealth <= 0) throw std::runtime_error("RefreshBrickSystem: a wall's MaxHealth must be above 0");
  // Single precision on purpose: 30 bricks at 90 of 100 give floor(1.8000001) = 1.
  const float share = 1.0f - static_cast<float>(health) / static_cast<float>(maxHealth);
  // With 30 bricks at 25 of 100 health this is 0.75 × 30 × 0.6 = 13.5, so 13 are out.
  const float target = share * static_cast<float>(bricks) * 0.6f;
  return static_cast<int>(std::floor(target));
}

void RefreshBrickSystem::Run() {
  engine::Random& random = engine::GlobalRandom();
  for (int k : *filter) {
    const WallHealthComponent& health = filter->Get<WallHealthComponent>(k);
    WallGenerationComponent& wall = filter->Get<WallGenerationComponent>(k);
    // Zero health bypasses the formula, which would leave 12 of 30 bricks standing.
    if (health.CurrentHealth <= 0) {
      while (!wall.CurrentBrick.empty())
        KnockOut(wall, random.Range(0, Count(wall.CurrentBrick)));
    } else {
      // The total spans both lists, so it stays the same while bricks move and grows when courses
      // are added.
      const int target = KnockedOutTarget(health.CurrentHealth, health.MaxHealth,
                                          Count(wall.CurrentBrick) + Count(wall.MissingBrick));
      while (Count(wall.MissingBrick) < target && !wall.CurrentBrick.empty())
        KnockOut(wall, random.Range(0, Count(wall.CurrentBrick)));
      while (target < Count(wall.MissingBrick))
        Restore(wall, random.Range(0, Count(wall.MissingBrick)));
    }
    // Without the event the wall leaves the filter until its health changes again.
    _world->Del<WallChangeHealthEvent>(filter->GetEntity(k));
  }
}

void RefreshBrickSystem::DestroyMoveBrick(engine::SceneNode& brick, const WallGenerationComponent& wall) {
  engine::ParticleEffect& effect = Require(wall.FlyBrick, "WallGenerationComponent.FlyBrick");
  engine::Scene& scene = Require(brick.Object().GetScene(), "a wall brick's scene");
  // The burst is not parented to the brick, which KnockOut deactivates right after this call.
  engine::SceneObject& burst = scene.Clone(effect.Object(), brick.Position(), brick.Rotation());
  const engine::Ref<engine::SceneObject> alive(&burst);
  // The scene's timer holds a reference instead of a pointer, so a burst already gone by then is
  // skipped.
  scene.Timers().After(kEffectLifetime, [alive] {
    if (engine::SceneObject* o = alive.Get()) o->GetScene()->Destroy(o);
  });
  if (auto* played = burst.GetComponent<engine::ParticleEffect>()) played->Play();
}

void RefreshBrickSystem::FixMoveBrick(engine::SceneNode& brick) {
  engine::TweenFacility& tweens = engine::TweensOf(brick);
  tweens.KillAll(brick);  // a brick knocked out and back again mid-growth starts over, from one tween
  // Growth starts from nothing and ends at scale 1, whatever scale the brick had before.
  brick.SetLocalScale(engine::Vec3(0.0f));
  tweens.Scale(brick, engine::Vec3(1.0f), kPopInDuration);
}

}  // namespace Client
