// Sweep and prune along one axis: the boxes are sorted by their lower end on the axis where their
// centres spread the most, then swept with a list of boxes still open; only boxes open together are
// compared on the other two axes. Cost is O(n log n + k) for n boxes and k candidate pairs when the
// boxes spread out along that axis, as they do on a flat field.
// The sorted order is kept between calls: with the same number of boxes the entries are refreshed in
// last call's order and re-sorted by insertion, about linear for boxes that moved a little. Any input
// stays correct; one far from the last order runs out of the insertion budget and is sorted afresh.
#include "engine/physics/SweepAndPrune.h"

#include <algorithm>

namespace engine {

void SweepAndPrune::Fill(Entry& e, const Aabb& box, uint32_t index, bool eligible) const {
  const int u = (m_axis + 1) % 3;
  const int v = (m_axis + 2) % 3;
  e.lower = box.min[m_axis];
  e.upper = box.max[m_axis];
  e.otherMin[0] = box.min[u];
  e.otherMin[1] = box.min[v];
  e.otherMax[0] = box.max[u];
  e.otherMax[1] = box.max[v];
  e.index = index;
  e.eligible = eligible ? 1u : 0u;
}

void SweepAndPrune::FindPairs(const std::vector<Aabb>& boxes, const std::vector<uint8_t>* eligible,
                              std::vector<Pair>& out) {
  out.clear();
  const size_t n = boxes.size();
  if (n < 2) {
    m_sorted.clear();
    return;
  }

  // The sweep axis: largest variance of the box centres, kept unless another axis clearly wins
  // (switching axes costs a full sort).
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
  const bool keepOrder =
      m_sorted.size() == n && (axis == m_axis || variance[axis] < 1.25f * variance[m_axis]);
  const auto isEligible = [&](uint32_t i) { return eligible == nullptr || (*eligible)[i] != 0; };
  const auto before = [](const Entry& a, const Entry& b) {
    return a.lower != b.lower ? a.lower < b.lower : a.index < b.index;
  };

  bool sorted = false;
  if (keepOrder) {
    // Same count as last time: refresh the entries in last step's order and insertion-sort them.
    for (Entry& e : m_sorted)
      Fill(e, boxes[e.index], e.index, isEligible(e.index));
    size_t budget = 8 * n;
    sorted = true;
    for (size_t k = 1; k < n && sorted; ++k) {
      const Entry e = m_sorted[k];
      size_t m = k;
      for (; m > 0 && before(e, m_sorted[m - 1]); --m) {
        m_sorted[m] = m_sorted[m - 1];
        if (--budget == 0) {
          sorted = false;
          break;
        }
      }
      m_sorted[m] = e;
    }
  }
  if (!sorted) {
    m_axis = axis;
    m_sorted.resize(n);
    for (size_t i = 0; i < n; ++i)
      Fill(m_sorted[i], boxes[i], static_cast<uint32_t>(i), isEligible(static_cast<uint32_t>(i)));
    std::sort(m_sorted.begin(), m_sorted.end(), before);
  }

  m_open.clear();
  for (const Entry& e : m_sorted) {
    // Close every box that ends before this one starts (order of the open list is irrelevant).
    for (size_t k = 0; k < m_open.size();) {
      if (m_open[k].upper < e.lower) {
        m_open[k] = m_open.back();
        m_open.pop_back();
      } else {
        ++k;
      }
    }
    for (const Entry& o : m_open) {
      // Branch-free: these outcomes are close to random, so a mispredicted branch costs more.
      const bool overlap = (e.eligible | o.eligible) & (e.otherMin[0] <= o.otherMax[0]) &
                           (o.otherMin[0] <= e.otherMax[0]) & (e.otherMin[1] <= o.otherMax[1]) &
                           (o.otherMin[1] <= e.otherMax[1]);
      if (overlap) out.emplace_back(std::min(e.index, o.index), std::max(e.index, o.index));
    }
    m_open.push_back(e);
  }
}

}  // namespace engine
