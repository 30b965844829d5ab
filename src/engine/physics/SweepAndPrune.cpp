#include "engine/physics/SweepAndPrune.h"

#include <algorithm>

namespace engine {

void SweepAndPrune::FindPairs(const std::vector<Aabb>& boxes, const std::vector<uint8_t>* eligible,
                              std::vector<Pair>& out) {
  out.clear();
  const size_t n = boxes.size();
  if (n < 2) return;

  // The sweep axis: largest variance of the box centres.
  Vec3 sum{0.0f};
  Vec3 sumSq{0.0f};
  for (const Aabb& b : boxes) {
    const Vec3 c = 0.5f * (b.min + b.max);
    sum += c;
    sumSq += c * c;
  }
  const Vec3 variance = sumSq - sum * sum / static_cast<float>(n);
  int axis = 0;
  if (variance.y > variance[axis]) axis = 1;
  if (variance.z > variance[axis]) axis = 2;

  m_sorted.resize(n);
  for (size_t i = 0; i < n; ++i)
    m_sorted[i] = {boxes[i].min[axis], boxes[i].max[axis], static_cast<uint32_t>(i)};
  std::sort(m_sorted.begin(), m_sorted.end(), [](const Entry& a, const Entry& b) {
    return a.lower != b.lower ? a.lower < b.lower : a.index < b.index;
  });

  m_open.clear();
  for (const Entry& e : m_sorted) {
    // Close every box that ends before this one starts (order of the open list is irrelevant).
    for (size_t k = 0; k < m_open.size();) {
      if (boxes[m_open[k]].max[axis] < e.lower) {
        m_open[k] = m_open.back();
        m_open.pop_back();
      } else {
        ++k;
      }
    }
    const Aabb& box = boxes[e.index];
    const bool selfEligible = eligible == nullptr || (*eligible)[e.index] != 0;
    for (uint32_t other : m_open) {
      if (!selfEligible && (*eligible)[other] == 0) continue;
      if (!box.Overlaps(boxes[other])) continue;
      out.emplace_back(std::min(e.index, other), std::max(e.index, other));
    }
    m_open.push_back(e.index);
  }
}

}  // namespace engine
