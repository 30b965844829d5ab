/*
 * Flies one coin along a two-point straight path and destroys it on arrival. Both StartMove
 * overloads pick a scattered first point, hand the path to the tween facility and finish through
 * DestroyWhenDone; they differ in the space they move in, local for earning and world for
 * spending.
 */
#include "game/bricks/CoinMoveView.h"

#include <utility>
#include <vector>

#include "engine/core/Random.h"
#include "engine/scene/Scene.h"
#include "engine/tween/TweenFacility.h"

namespace Client {

namespace {

// Each axis is drawn on its own, so the points fill a square, not a circle: with an offset of 100
// a corner lies about 141 away.
engine::Vec3 Scatter(engine::Vec2 around, float offset) {
  engine::Random& random = engine::GlobalRandom();
  const float x = random.Range(around.x - offset, around.x + offset);
  const float y = random.Range(around.y - offset, around.y + offset);
  return {x, y, 0.0f};
}

// The coin's object goes once its flight is over; a coin whose object went first never calls back.
std::function<void()> DestroyWhenDone(engine::SceneObject& coin, std::function<void()> before) {
  return [ref = engine::Ref<engine::SceneObject>(&coin), before = std::move(before)] {
    // The callback runs while the coin still exists; the reference is read only afterwards,
    // because the callback may itself have removed the object.
    if (before) before();
    if (engine::SceneObject* o = ref.Get())
      if (engine::Scene* scene = o->GetScene()) scene->Destroy(o);
  };
}

}  // namespace

void CoinMoveView::StartMove(engine::Vec2 spawnPoint, engine::Vec2 /*target*/,
                             std::function<void()> onLanded) {
  const std::vector<engine::Vec3> path{Scatter(spawnPoint, spawnOffset), engine::Vec3(0.0f)};
  engine::TweensOf(*this)
      .LocalPathMove(Node(), path, timeToMove, engine::PathType::Linear, 10)
      .SetEase(engine::Ease::Linear)
      .OnComplete(DestroyWhenDone(Object(), std::move(onLanded)));
}

void CoinMoveView::StartMove(engine::Vec2 spawnPoint, engine::Vec2 target, float time) {
  // spawnOffset is in canvas units; this flight is in screen pixels, which the canvas scales to.
  const engine::SceneNode* parent = Node().Parent();
  const float pixelsPerUnit = parent != nullptr ? parent->LossyScale().x : 1.0f;
  // With spawnOffset 100 and a parent scale of 2, the coin scatters up to 100 * 0.5 * 2 = 100
  // pixels on each axis.
  const std::vector<engine::Vec3> path{Scatter(spawnPoint, spawnOffset * 0.5f * pixelsPerUnit),
                                       engine::Vec3(target.x, target.y, 0.0f)};
  engine::TweensOf(*this)
      .PathMove(Node(), path, time, engine::PathType::Linear, 10)
      .SetEase(engine::Ease::Linear)
      .OnComplete(DestroyWhenDone(Object(), {}));
}

BG_REGISTER(CoinMoveView, t.Field("timeToMove", &CoinMoveView::timeToMove)
                              .Field("spawnOffset", &CoinMoveView::spawnOffset));

}  // namespace Client
