/*
 * Turns the player's touch on a loose brick into a carried one. OnTriggerEnter clones brickClone
 * where the loose brick lies, pushes the clone onto the backpack, records the spot through FieldOf
 * and lets GetBrick animate the flight. The loose object is destroyed last, because its node
 * supplies the position and rotation until then.
 */
#include "game/bricks/BrickCollision.h"

#include "ecs/Ecs.h"
#include "engine/scene/Scene.h"
#include "engine/tween/TweenFacility.h"
#include "game/bricks/BackpackAccess.h"
#include "game/bricks/BrickSpawnComponent.h"
#include "game/frame/Events.h"
#include "game/frame/Require.h"
#include "game/frame/SceneTags.h"
#include "game/frame/Sounds.h"

namespace Client {

namespace {

// The field whose Parent holds this brick; none for a brick that lies anywhere else (a rock's drop,
// a brick placed by hand), whose spot no field should refill.
BrickSpawnComponent* FieldOf(ecs::World& world, const engine::SceneNode& brick) {
  // Only the direct parent counts, which suits BrickSpawnSystem::SpawnBrick: it clones bricks
  // straight under the field's Parent.
  const engine::SceneNode* holder = brick.Parent();
  if (holder == nullptr) return nullptr;
  auto& fields = world.GetQuery<BrickSpawnComponent>();
  for (int k = 0; k < fields.size(); ++k) {
    BrickSpawnComponent& field = fields.Get<BrickSpawnComponent>(k);
    if (field.Parent.Get() == holder) return &field;
  }
  return nullptr;
}

}  // namespace

void BrickCollision::OnTriggerEnter(const engine::TriggerContact& contact) {
  if (m_taken || contact.otherTag != kPlayerTag) return;
  const BackpackAccess access = FindBackpack("BrickCollision");
  PlayerBackpackController& backpack = *access.backpack;
  if (backpack.IsMax()) return;  // a full backpack leaves the brick where it lies
  // Both references are checked before anything changes, so a missing one raises its error with no
  // event added and no brick pushed.
  engine::SceneNode& stack = Require(backpack.Transform, "PlayerBackpackController.Transform");
  const engine::SceneObject& prefab = Require(brickClone, "BrickCollision.brickClone");

  access.world->Add<TakeBrickEvent>(access.entity);
  engine::SceneNode& self = Node();
  engine::SceneObject& carried = GetScene()->Clone(prefab, self.Position(), self.Rotation());
  const int height = backpack.Push(&carried.Node());
  // A world position, because BrickSpawnSystem::Run places the replacement with SetPosition.
  if (BrickSpawnComponent* field = FieldOf(*access.world, self))
    field->BrickPositions.push_back(self.Position());
  GetBrick(carried.Node(), stack, height);
  engine::Audio().Play(Sfx::kBrickPickup);
  m_taken = true;
  GetScene()->Destroy(&Object());
}

void BrickCollision::GetBrick(engine::SceneNode& brick, engine::SceneNode& parent, int brickCount) const {
  const engine::Vec3 end(0.0f, PlayerBackpackController::kBrickStep * static_cast<float>(brickCount), 0.0f);
  // Parenting comes first so that start is read in the stack's local space, the same space as end
  // and lift.
  brick.SetParent(&parent, true);
  const engine::Vec3 start = brick.LocalPosition();
  // The start terms cancel, leaving end plus three: for brickCount 4, end is (0, 2, 0) and lift is
  // (0, 5, 0).
  const engine::Vec3 lift = start + (end - start) + engine::Vec3(0.0f, 3.0f, 0.0f);
  engine::TweenFacility& tweens = engine::TweensOf(brick);
  tweens.LocalPathMove(brick, {start, lift, end}, moveTime, engine::PathType::CatmullRom, 10)
      .SetEase(engine::Ease::InCubic);
  tweens.LocalRotate(brick, parent.LocalEuler(), moveTime);
}

BG_REGISTER(BrickCollision,
            t.Field("brickClone", &BrickCollision::brickClone).Field("moveTime", &BrickCollision::moveTime));

}  // namespace Client
