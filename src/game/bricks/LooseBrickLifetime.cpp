/*
 * Retires a loose brick either when its own timer fires or when a newer brick crowds it out.
 * OnStart arms the timer and then lets the newcomer thin out the bricks at its spot. Both ways end
 * in ShrinkAway, whose flag makes a second call harmless, and the object is destroyed only once
 * the shrink tween completes.
 */
#include "game/bricks/LooseBrickLifetime.h"

#include <vector>

#include "engine/assets/FieldTraits.h"
#include "engine/physics/Collider.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "engine/tween/TweenFacility.h"

namespace Client {

void LooseBrickLifetime::OnStart() {
  m_timer = engine::TimersOf(*this).After(lifetime, [this] { ShrinkAway(); }).SetOwner(this);

  // The registry lists them in creation order, so the oldest at this spot go first.
  const engine::Vec3 here = Node().Position();
  std::vector<LooseBrickLifetime*> lying;
  for (LooseBrickLifetime* other : GetScene()->FindAll<LooseBrickLifetime>()) {
    if (!other->IsLying() || other->Object().TemplateName() != Object().TemplateName()) continue;
    const engine::Vec3 d = other->Node().Position() - here;
    // Squared ground distance, so height is ignored: with a radius of 3, offsets of 2 and 2 give 8
    // against 9 and count as the same spot.
    if (d.x * d.x + d.z * d.z <= spotRadius * spotRadius) lying.push_back(other);
  }
  const size_t keep = maxLying > 0 ? static_cast<size_t>(maxLying) : 0;
  // Adding keep to k, rather than subtracting it from the unsigned size, avoids a wrap when few
  // bricks lie here: 5 with keep 4 shrinks only index 0, 3 shrinks none.
  for (size_t k = 0; k + keep < lying.size(); ++k)
    lying[k]->ShrinkAway();
}

void LooseBrickLifetime::ShrinkAway() {
  if (m_shrinking || IsDestroyed()) return;
  m_shrinking = true;
  // A brick crowded out early still has its lifetime timer pending.
  m_timer.Cancel();
  for (engine::Collider* collider : Object().GetComponents<engine::Collider>())
    collider->SetEnabled(false);
  engine::SceneNode& node = Node();
  // The tween stops silently if the brick goes some other way first, so `this` is alive here.
  engine::TweensOf(node)
      .Scale(node, engine::Vec3(0.0f), shrinkTime)
      .SetEase(engine::Ease::InBack)
      .OnComplete([this] { GetScene()->Destroy(&Object()); });
}

BG_REGISTER(LooseBrickLifetime, t.Field("lifetime", &LooseBrickLifetime::lifetime)
                                    .Field("shrinkTime", &LooseBrickLifetime::shrinkTime)
                                    .Field("maxLying", &LooseBrickLifetime::maxLying)
                                    .Field("spotRadius", &LooseBrickLifetime::spotRadius));

}  // namespace Client
