/*
 * Tidies each backpack once per pass: lost bricks are dropped, the full label is updated and the
 * two brick events are removed. The label depends on the count, so the dropping has to come first.
 */
#include "game/bricks/PlayerBackpackSystem.h"

#include "game/frame/Events.h"

namespace Client {

namespace {

constexpr float kFullLabelGap = 0.7f;  // above the top brick

// "MAX" over a full stack, just above its top brick; hidden otherwise.
void ShowFull(const PlayerBackpackController& backpack) {
  engine::SceneObject* label = backpack.FullLabel.Get();
  if (label == nullptr || label->IsDestroyed()) return;
  const bool full = backpack.IsMax();
  if (label->ActiveSelf() != full) label->SetActive(full);
  const engine::SceneNode* stack = backpack.Transform.Get();
  if (!full || stack == nullptr) return;
  const float top = PlayerBackpackController::kBrickStep * static_cast<float>(backpack.GetCurrentBricks());
  // Measured from the stack's anchor in world space: 4 bricks make 4 × 0.5 = 2, so the label sits
  // 2.7 above it.
  label->Node().SetPosition(stack->Position() + engine::Vec3(0.0f, top + kFullLabelGap, 0.0f));
}

}  // namespace

void PlayerBackpackSystem::Run() {
  for (int k : *filter) {
    filter->Get<PlayerBackpackController>(k).DropLost();
    ShowFull(filter->Get<PlayerBackpackController>(k));
    const ecs::Entity entity = filter->GetEntity(k);
    world->Del<TakeBrickEvent>(entity);
    world->Del<RemoveBrickEvent>(entity);
  }
}

}  // namespace Client
