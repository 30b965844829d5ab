// A ribbon behind a moving object (bullet tracers): the node's world positions over the last `time`
// seconds, drawn as a camera-facing strip whose width and colour go from start (newest) to end
// (oldest). Updated once per drawn frame by engine::UpdateEffects.
#pragma once

#include <vector>

#include "engine/math/Types.h"
#include "engine/scene/Component.h"

namespace engine {

struct TrailPoint {
  Vec3 position{0.0f};
  float age = 0.0f;
};

class Trail : public Component {
  BG_COMPONENT(Trail, Component)

 public:
  float time = 0.25f;  ///< seconds a point stays
  float startWidth = 0.15f;
  float endWidth = 0.0f;
  Color startColor{1.0f, 0.95f, 0.6f, 1.0f};
  Color endColor{1.0f, 0.6f, 0.2f, 0.0f};
  float minVertexDistance = 0.1f;  ///< a new point is laid after moving this far
  bool emitting = true;
  bool additive = true;

  /// Ages points, drops those older than `time`, adds or moves the newest point to the node.
  void Update(float dt);
  void Clear() { m_points.clear(); }
  /// Oldest first; the last point follows the node.
  const std::vector<TrailPoint>& Points() const { return m_points; }

 private:
  std::vector<TrailPoint> m_points;
};

}  // namespace engine
