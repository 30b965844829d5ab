#include "game/enemies/EnemyDeathView.h"

#include <cmath>

#include "engine/scene/SceneObject.h"
#include "engine/timer/TimerFacility.h"
#include "engine/tween/TweenFacility.h"

namespace Client {

void EnemyDeathView::OnStart() {
  engine::TimersOf(*this).After(breakDelay, [this] { Break(); }).SetOwner(this);
}

void EnemyDeathView::Break() {
  engine::TweenFacility& tweens = engine::TweensOf(*this);
  const engine::Vec3 centre = Node().Position();
  for (size_t i = 0; i < pieces.size(); ++i) {
    engine::SceneNode* piece = pieces[i].Get();
    if (piece == nullptr) continue;
    const engine::Vec3 from = piece->Position();
    engine::Vec3 out(from.x - centre.x, 0.0f, from.z - centre.z);
    // A part right above the centre (the head of a figure lying on its back) still needs a way out:
    // spread such parts around the circle by their index.
    if (glm::dot(out, out) < 0.0025f) {
      const float angle = 2.4f * static_cast<float>(i);
      out = engine::Vec3(std::cos(angle), 0.0f, std::sin(angle));
    }
    out = glm::normalize(out);
    const float reach = spread * (0.8f + 0.15f * static_cast<float>(i % 3));
    const engine::Vec3 landing(from.x + out.x * reach, 0.12f, from.z + out.z * reach);
    const engine::Vec3 top =
        (from + landing) * 0.5f + engine::Vec3(0.0f, 0.7f + 0.2f * static_cast<float>(i % 2), 0.0f);
    tweens.PathMove(*piece, {top, landing}, flightTime).SetEase(engine::Ease::OutQuad);
    const float turn = (i % 2 == 0 ? 1.0f : -1.0f) * 160.0f;
    tweens.LocalRotate(*piece, piece->LocalEuler() + engine::Vec3(turn, 0.0f, turn * 0.5f), flightTime);
    // Shrunk to a speck, not to nothing: a zero scale would leave the node without an inverse.
    tweens.Scale(*piece, engine::Vec3(0.01f), 0.25f)
        .SetDelay(flightTime + 0.05f)
        .SetEase(engine::Ease::InQuad);
  }
  if (engine::ParticleEffect* coins = coinBurst.Get()) coins->Play();
  if (engine::ParticleEffect* puff = dust.Get()) puff->Play();
}

BG_REGISTER(EnemyDeathView, t.Field("pieces", &EnemyDeathView::pieces)
                                .Field("coinBurst", &EnemyDeathView::coinBurst)
                                .Field("dust", &EnemyDeathView::dust)
                                .Field("breakDelay", &EnemyDeathView::breakDelay)
                                .Field("spread", &EnemyDeathView::spread)
                                .Field("flightTime", &EnemyDeathView::flightTime));

}  // namespace Client
