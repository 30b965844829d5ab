#include "game/wall/KnockedBrickView.h"

#include <functional>

#include "engine/core/Random.h"
#include "engine/scene/SceneObject.h"
#include "engine/tween/TweenFacility.h"
#include "game/frame/Require.h"

namespace Client {

void KnockedBrickView::OnStart() {
  engine::SceneNode& brick = Require(piece, "KnockedBrickView.piece");
  const engine::Vec3 from = brick.Position();
  engine::Vec3 inward = -Object().Node().Forward();
  inward.y = 0.0f;
  // A short hop out of the wall first, then the drop: an arc, not a slide.
  const engine::Vec3 top = from + inward * (0.35f * distance) + engine::Vec3(0.0f, 0.35f, 0.0f);
  engine::Vec3 landing = from + inward * distance;
  landing.y = groundHeight;
  engine::TweenFacility& tweens = engine::TweensOf(brick);
  tweens.PathMove(brick, {top, landing}, duration).SetEase(engine::Ease::InQuad);
  // Its own generator, seeded by the place: the look of a fall never shifts the game's random draws.
  engine::Random random(static_cast<uint64_t>(std::hash<float>{}(from.x * 31.0f + from.y * 17.0f + from.z)));
  tweens.LocalRotate(
      brick, {-70.0f - random.Range(0.0f, 40.0f), random.Range(-40.0f, 40.0f), random.Range(-30.0f, 30.0f)},
      duration);
}

BG_REGISTER(KnockedBrickView, t.Field("piece", &KnockedBrickView::piece)
                                  .Field("distance", &KnockedBrickView::distance)
                                  .Field("groundHeight", &KnockedBrickView::groundHeight)
                                  .Field("duration", &KnockedBrickView::duration));

}  // namespace Client
