#include "game/wall/PointerSystem.h"

#include <cmath>

#include "engine/ui/RectTransform.h"
#include "game/frame/Require.h"
#include "game/turrets/WeaponRotationComponent.h"

namespace Client {

namespace {

struct EdgeLayout {
  engine::Vec2 size;
  engine::Vec3 position;
};

// A horizontal strip at the left and right edges, a vertical one at the bottom and top, always
// pushed 100 units inwards from the edge point.
constexpr EdgeLayout kEdgeLayouts[4] = {
    {{200.0f, 100.0f}, {100.0f, 0.0f, 0.0f}},
    {{200.0f, 100.0f}, {-100.0f, 0.0f, 0.0f}},
    {{100.0f, 200.0f}, {0.0f, 100.0f, 0.0f}},
    {{100.0f, 200.0f}, {0.0f, -100.0f, 0.0f}},
};

bool HasTargets(const WeaponRotationComponent* turret) {
  if (turret == nullptr) return false;
  for (const auto& target : turret->AllTargets)
    if (target.Get() != nullptr) return true;
  return false;
}

}  // namespace

PointerSystem::EdgeHit PointerSystem::FirstSideCrossing(const std::array<engine::FrustumPlane, 6>& planes,
                                                        engine::Vec3 start, engine::Vec3 direction) {
  EdgeHit hit;
  const float length = glm::length(direction);
  // The character on the wall's reference point: no line, no crossing.
  if (!(length > 0.0f)) return hit;
  const engine::Vec3 unit = direction / length;
  for (int e = 0; e < 4; ++e) {
    const float along = glm::dot(planes[e].normal, unit);
    if (along == 0.0f) continue;  // parallel: never crosses
    const float distance = -planes[e].SignedDistance(start) / along;
    if (distance > 0.0f && distance < hit.distance) hit = {distance, e};
  }
  return hit;
}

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
    const WeaponRotationComponent* turret = world->IsAlive(weapon.GetEntity())
                                                ? world->TryGet<WeaponRotationComponent>(weapon.GetEntity())
                                                : nullptr;
    engine::SceneNode* arrow = generation.PointerArrowIcon.Get();
    if (arrow == nullptr || arrow->Object().IsDestroyed()) continue;

    const engine::Vec3 toWall =
        Require(generation.MainWallTransform, "WallGenerationComponent.MainWallTransform").Position() - start;
    const EdgeHit hit = FirstSideCrossing(planes, start, toWall);
    const float length = glm::length(toWall);
    const float t = hit.distance < 0.0f ? 0.0f : (hit.distance > length ? length : hit.distance);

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
  const EdgeLayout& layout = kEdgeLayouts[index < 0 || index > 3 ? 0 : index];
  if (auto* rect = image.Object().GetComponent<engine::RectTransform>()) rect->SetSize(layout.size);
  image.Object().Node().SetLocalPosition(layout.position);
  return index >= 0 && index < static_cast<int>(sprites.size()) ? sprites[index] : std::string();
}

}  // namespace Client
