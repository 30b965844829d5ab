/*
 * Finds where the line from the player to each wall crosses the camera's frustum planes and puts
 * that wall's arrow at the projected point. Whether the arrow shows also depends on the wall's
 * health and on the targets of the turret bound to it. One pointer record supplies the camera,
 * player and sprites for all walls.
 */
#include "game/wall/PointerSystem.h"

#include <array>

#include "game/frame/Require.h"
#include "game/frame/ScreenEdge.h"
#include "game/turrets/WeaponRotationComponent.h"

namespace Client {

namespace {

// A reference in the list may no longer resolve, so a list with entries can still mean no target.
bool HasTargets(const WeaponRotationComponent* turret) {
  if (turret == nullptr) return false;
  for (const auto& target : turret->AllTargets)
    if (target.Get() != nullptr) return true;
  return false;
}

}  // namespace

void PointerSystem::Run() {
  if (pointerFilter->empty()) return;  // a scene without the arrow
  const PointerComponent& pointer = pointerFilter->Get<PointerComponent>(0);
  const engine::Camera& camera = Require(pointer.CameraTransform, "PointerComponent.CameraTransform");
  const engine::SceneNode& player = Require(pointer.PlayerTransform, "PointerComponent.PlayerTransform");
  const std::array<engine::FrustumPlane, 6> planes = camera.FrustumPlanes();
  const engine::Vec3 start = player.Position();

  for (int k : *filter) {
    const WallHealthComponent& health = filter->Get<WallHealthComponent>(k);
    const WallGenerationComponent& generation = filter->Get<WallGenerationComponent>(k);
    const EntityBinding& weapon = Require(health.WeaponEntity, "WallHealthComponent.WeaponEntity");
    // A dead turret entity, or one without the component, gives null, which HasTargets treats as
    // no targets and so hides the arrow.
    const WeaponRotationComponent* turret = world->IsAlive(weapon.GetEntity())
                                                ? world->TryGet<WeaponRotationComponent>(weapon.GetEntity())
                                                : nullptr;
    engine::SceneNode* arrow = generation.PointerArrowIcon.Get();
    if (arrow == nullptr || arrow->Object().IsDestroyed()) continue;

    const engine::Vec3 toWall =
        Require(generation.MainWallTransform, "WallGenerationComponent.MainWallTransform").Position() - start;
    const ScreenEdge::Hit hit = ScreenEdge::FirstSideCrossing(planes, start, toWall);
    const float length = glm::length(toWall);
    // Keeps the point between player and wall: for a wall 10 away, a crossing at 6 gives 6 and one
    // at 15 gives 10.
    const float t = hit.distance < 0.0f ? 0.0f : (hit.distance > length ? length : hit.distance);

    // When t equals the length, the line reaches the wall before leaving the view, so no arrow is
    // needed.
    const bool show = length > t && health.CurrentHealth > 0 && health.CurrentHealth < health.MaxHealth &&
                      HasTargets(turret);
    arrow->Object().SetActive(show);
    const engine::Vec3 point = length > 0.0f ? start + toWall * (t / length) : start;
    arrow->SetPosition(camera.WorldToScreenPoint(point));
    engine::Image* image = generation.PointerImage.Get();
    if (image != nullptr && image->IsActiveAndEnabled())
      image->SetSprite(GetSpriteId(hit.edge, pointer.Sprites, *image));
  }
}

std::string PointerSystem::GetSpriteId(int index, const std::vector<std::string>& sprites,
                                       engine::Image& image) {
  return ScreenEdge::LayOutImage(index, sprites, image);
}

}  // namespace Client
