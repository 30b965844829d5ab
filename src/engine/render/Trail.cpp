// Trail points: the last point always sits on the node (age 0); once it is minVertexDistance away
// from the point before it, it stays behind and a new last point starts. Old points drop off the front.
#include "engine/render/Trail.h"

#include "engine/scene/SceneNode.h"

namespace engine {

void Trail::Update(float dt) {
  if (dt < 0.0f) dt = 0.0f;
  for (TrailPoint& p : m_points)
    p.age += dt;
  size_t drop = 0;
  while (drop < m_points.size() && m_points[drop].age > time)
    ++drop;
  if (drop > 0) m_points.erase(m_points.begin(), m_points.begin() + static_cast<long>(drop));
  if (!emitting) return;
  const Vec3 here = Node().Position();
  if (m_points.size() < 2) {
    m_points.push_back({here, 0.0f});
    if (m_points.size() < 2) m_points.push_back({here, 0.0f});
    return;
  }
  m_points.back() = {here, 0.0f};
  if (glm::distance(here, m_points[m_points.size() - 2].position) >= minVertexDistance)
    m_points.push_back({here, 0.0f});
}

BG_REGISTER(Trail, t.Field("time", &Trail::time)
                       .Field("startWidth", &Trail::startWidth)
                       .Field("endWidth", &Trail::endWidth)
                       .Field("startColor", &Trail::startColor)
                       .Field("endColor", &Trail::endColor)
                       .Field("minVertexDistance", &Trail::minVertexDistance)
                       .Field("emitting", &Trail::emitting)
                       .Field("additive", &Trail::additive));

}  // namespace engine
