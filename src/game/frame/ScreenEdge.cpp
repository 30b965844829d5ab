#include "game/frame/ScreenEdge.h"

#include "engine/scene/SceneObject.h"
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
  if (auto* rect = image.Object().GetComponent<engine::RectTransform>()) rect->SetSize(layout.size);
  image.Object().Node().SetLocalPosition(layout.position);
  return index >= 0 && index < static_cast<int>(sprites.size()) ? sprites[index] : std::string();
}

}  // namespace Client::ScreenEdge
