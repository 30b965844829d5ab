// Sweep and prune along one axis: the boxes are sorted by their lower end on the axis where their
// centres spread the most, then swept with lists of boxes still open; only boxes open together are
// compared on the other two axes. Cost is O(n log n + k) for n boxes and k candidate pairs when the
// boxes spread out along that axis, as they do on a flat field.
// The open boxes are kept in one list per kind (layer, ignored layers, eligibility), and a box only
// looks through the lists of kinds it can pair with: in the trigger pass a crowd's bodies (not
// eligible) and its sensors (which ignore the crowd) never look at each other, which would otherwise
// be most of the comparisons. A list is pruned of boxes that ended when it is next looked through.
// The sorted order is kept between calls: with the same number of boxes the entries are refreshed in
// last call's order and re-sorted by insertion, about linear for boxes that moved a little. Any input
// stays correct; one far from the last order runs out of the insertion budget and is sorted afresh.
#include "engine/physics/SweepAndPrune.h"

#include <algorithm>

namespace engine {

uint32_t SweepAndPrune::KindOf(const BroadPhaseBox& box) {
  for (uint32_t k = 0; k < m_kinds.size(); ++k)
    if (m_kinds[k].layer == box.layer && m_kinds[k].ignores == box.ignores &&
        m_kinds[k].eligible == box.eligible && m_kinds[k].resting == box.resting)
      return k;
  m_kinds.push_back({box.layer, box.ignores, box.eligible, box.resting});
  return static_cast<uint32_t>(m_kinds.size() - 1);
}

void SweepAndPrune::Fill(Entry& e, const BroadPhaseBox& in, uint32_t index) const {
  const Aabb& box = in.bounds;
  const int u = (m_axis + 1) % 3;
  const int v = (m_axis + 2) % 3;
  e.lower = box.min[m_axis];
  e.upper = box.max[m_axis];
  e.otherMin[0] = box.min[u];
  e.otherMin[1] = box.min[v];
  e.otherMax[0] = box.max[u];
  e.otherMax[1] = box.max[v];
  e.index = index;
  e.kind = m_kindOfBox[index];
}

void SweepAndPrune::FindPairs(const std::vector<BroadPhaseBox>& boxes, std::vector<Pair>& out,
                              const std::vector<uint64_t>* ids) {
  out.clear();
  const size_t n = boxes.size();
  if (n < 2) {
    m_sorted.clear();
    m_ids.clear();
    return;
  }
  ClassifyKinds(boxes);
  // Boxes that came or went: last call's order, renumbered, is still a good start.
  bool usable = ids != nullptr && ids->size() == n;
  for (size_t k = 1; usable && k < n; ++k)
    usable = (*ids)[k - 1] < (*ids)[k];  // strictly ascending
  if (usable) {
    Renumber(*ids);
    m_ids = *ids;
  } else {
    m_ids.clear();
  }
  bool keepOrder = false;
  const int axis = SweepAxis(boxes, keepOrder);
  SortAlong(boxes, axis, keepOrder);
  Sweep(out);
}

void SweepAndPrune::Renumber(const std::vector<uint64_t>& ids) {
  const size_t n = ids.size();
  if (m_ids.empty() || m_ids.size() != m_sorted.size() || m_ids == ids) return;  // nothing to renumber
  // Both id lists ascend: one walk pairs last call's boxes with this call's.
  constexpr uint32_t kGone = ~0u;
  m_renumber.assign(m_ids.size(), kGone);
  m_seen.assign(n, 0);
  for (size_t a = 0, b = 0; a < m_ids.size() && b < n;) {
    if (m_ids[a] == ids[b]) {
      m_renumber[a] = static_cast<uint32_t>(b);
      m_seen[b] = 1;
      ++a;
      ++b;
    } else if (m_ids[a] < ids[b]) {
      ++a;
    } else {
      ++b;
    }
  }
  size_t kept = 0;
  for (const Entry& e : m_sorted)
    if (m_renumber[e.index] != kGone) {
      m_sorted[kept] = e;
      m_sorted[kept].index = m_renumber[e.index];
      ++kept;
    }
  m_sorted.resize(kept);
  for (size_t b = 0; b < n; ++b)
    if (m_seen[b] == 0) {
      Entry e{};
      e.index = static_cast<uint32_t>(b);
      m_sorted.push_back(e);  // filled and sorted into place with the others
    }
}

void SweepAndPrune::ClassifyKinds(const std::vector<BroadPhaseBox>& boxes) {
  const size_t n = boxes.size();
  // The kinds of this call and which of them can pair (a handful: the kinds of collider a map has).
  m_kinds.clear();
  m_kindOfBox.resize(n);
  for (size_t i = 0; i < n; ++i)
    m_kindOfBox[i] = KindOf(boxes[i]);
  const size_t kinds = m_kinds.size();
  m_meets.assign(kinds * kinds, 0);
  for (size_t a = 0; a < kinds; ++a)
    for (size_t b = 0; b < kinds; ++b) {
      const Kind& x = m_kinds[a];
      const Kind& y = m_kinds[b];
      m_meets[a * kinds + b] = (x.eligible || y.eligible) && !(x.resting && y.resting) &&
                               (x.ignores & y.layer) == 0 && (y.ignores & x.layer) == 0;
    }
}

int SweepAndPrune::SweepAxis(const std::vector<BroadPhaseBox>& boxes, bool& keepOrder) const {
  const size_t n = boxes.size();
  // The sweep axis: largest variance of the box centres, kept unless another axis clearly wins
  // (switching axes costs a full sort).
  Vec3 sum{0.0f};
  Vec3 sumSq{0.0f};
  for (const BroadPhaseBox& b : boxes) {
    const Vec3 c = 0.5f * (b.bounds.min + b.bounds.max);
    sum += c;
    sumSq += c * c;
  }
  const Vec3 variance = sumSq - sum * sum / static_cast<float>(n);
  int axis = 0;
  if (variance.y > variance[axis]) axis = 1;
  if (variance.z > variance[axis]) axis = 2;
  keepOrder = m_sorted.size() == n && (axis == m_axis || variance[axis] < 1.25f * variance[m_axis]);
  return axis;
}

void SweepAndPrune::SortAlong(const std::vector<BroadPhaseBox>& boxes, int axis, bool keepOrder) {
  const size_t n = boxes.size();
  const auto before = [](const Entry& a, const Entry& b) {
    return a.lower != b.lower ? a.lower < b.lower : a.index < b.index;
  };

  bool sorted = false;
  if (keepOrder) {
    // Same count as last time: refresh the entries in last step's order and insertion-sort them.
    for (Entry& e : m_sorted)
      Fill(e, boxes[e.index], e.index);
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
      Fill(m_sorted[i], boxes[i], static_cast<uint32_t>(i));
    std::sort(m_sorted.begin(), m_sorted.end(), before);
  }
}

void SweepAndPrune::Sweep(std::vector<Pair>& out) {
  const size_t kinds = m_kinds.size();
  if (m_open.size() < kinds) m_open.resize(kinds);
  for (size_t k = 0; k < kinds; ++k)
    m_open[k].clear();
  for (const Entry& e : m_sorted) {
    const uint8_t* meets = &m_meets[e.kind * kinds];
    for (size_t k = 0; k < kinds; ++k) {
      if (meets[k] == 0) continue;
      std::vector<Entry>& open = m_open[k];
      // Close every box of the list that ends before this one starts (the list's order is irrelevant).
      for (size_t i = 0; i < open.size();) {
        if (open[i].upper < e.lower) {
          open[i] = open.back();
          open.pop_back();
        } else {
          ++i;
        }
      }
      for (const Entry& o : open) {
        // Branch-free: these outcomes are close to random, so a mispredicted branch costs more.
        const bool overlap = (e.otherMin[0] <= o.otherMax[0]) & (o.otherMin[0] <= e.otherMax[0]) &
                             (e.otherMin[1] <= o.otherMax[1]) & (o.otherMin[1] <= e.otherMax[1]);
        if (overlap) out.emplace_back(std::min(e.index, o.index), std::max(e.index, o.index));
      }
    }
    m_open[e.kind].push_back(e);
  }
}

}  // namespace engine
