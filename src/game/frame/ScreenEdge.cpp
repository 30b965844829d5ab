#include "game/frame/ScreenEdge.h"

#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/HudSpace.h"
#include "engine/ui/RectTransform.h"

namespace Client::ScreenEdge {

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

}  // namespace

Hit FirstSideCrossing(const std::array<engine::FrustumPlane, 6>& planes, engine::Vec3 start,
                      engine::Vec3 direction) {
  Hit hit;
  const float length = glm::length(direction);
  // A line of no length (the character on the point itself) crosses nothing.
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

std::string LayOutImage(int index, const std::vector<std::string>& sprites, engine::Image& image) {
  const EdgeLayout& layout = kEdgeLayouts[index < 0 || index > 3 ? 0 : index];
  engine::RectTransform* rect = image.Object().GetComponent<engine::RectTransform>();
  if (rect != nullptr) rect->SetSize(layout.size);
  engine::SceneNode& node = image.Object().Node();
  node.SetLocalPosition(layout.position);
  // Slid along its edge off the HUD (the money at the top, the joystick at the bottom): an arrow
  // hidden behind the coin points nowhere.
  const engine::Scene* scene = image.Object().GetScene();
  const engine::HudSpace* hud = scene != nullptr ? engine::HudSpace::In(*scene) : nullptr;
  // Up or down, away from the element it meets (a second one may lie where the first move ends).
  for (int pass = 0; pass < 2 && rect != nullptr && hud != nullptr; ++pass) {
    engine::Vec3 corners[4];
    rect->ScreenCorners(corners);
    const engine::ScreenRect r{glm::min(engine::Vec2(corners[0]), engine::Vec2(corners[2])),
                               glm::max(engine::Vec2(corners[0]), engine::Vec2(corners[2]))};
    const float shift = hud->ClearShift(r);
    if (shift == 0.0f) break;
    node.SetPosition(node.Position() + engine::Vec3(0.0f, shift, 0.0f));
  }
  return index >= 0 && index < static_cast<int>(sprites.size()) ? sprites[index] : std::string();
}

}  // namespace Client::ScreenEdge
