// The grid: cells of one size on x and z, chosen from the boxes that may start a pair (half as large
// again as their median width), so a mover covers about four cells and a cell holds a handful of
// boxes. Each box is listed in every cell it covers; the list is sorted by a hash of the cell into
// about twice as many buckets as there are boxes (one stable counting pass, so each bucket keeps
// its boxes in index order), and the boxes of one cell are compared with each other. A pair of boxes
// shares every cell of the overlap of their ranges; it is reported from the first of them only (the
// cell of the larger lower corner). A box over more than kMaxCells cells (a long wall with fine
// cells, or one reaching out of the map) is compared with every box instead. Boxes with bounds that
// are not finite go that way too, so they pair exactly as the sweep pairs them.
#include "engine/physics/GridBroadPhase.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine {
namespace {

constexpr int64_t kMaxCells = 64;
/// Cells per axis at most, so a cell's coordinates stay far inside 32 bits.
constexpr float kMaxSpan = 1.0e6f;

bool Meets(const BroadPhaseBox& a, const BroadPhaseBox& b) {
  return (a.eligible || b.eligible) && !(a.resting && b.resting) && (a.ignores & b.layer) == 0 &&
         (b.ignores & a.layer) == 0;
}

bool Overlap(const Aabb& a, const Aabb& b) {
  return (a.min.x <= b.max.x) & (b.min.x <= a.max.x) & (a.min.y <= b.max.y) & (b.min.y <= a.max.y) &
         (a.min.z <= b.max.z) & (b.min.z <= a.max.z);
}

bool Finite(const Aabb& b) {
  return std::isfinite(b.min.x) && std::isfinite(b.min.z) && std::isfinite(b.max.x) && std::isfinite(b.max.z);
}

}  // namespace

float GridBroadPhase::CellSize(const std::vector<BroadPhaseBox>& boxes) {
  m_extents.clear();
  for (const BroadPhaseBox& b : boxes)
    if (b.eligible && Finite(b.bounds))
      m_extents.push_back(std::max(b.bounds.max.x - b.bounds.min.x, b.bounds.max.z - b.bounds.min.z));
  if (m_extents.empty()) return 0.0f;
  const auto middle = m_extents.begin() + static_cast<std::ptrdiff_t>(m_extents.size() / 2);
  std::nth_element(m_extents.begin(), middle, m_extents.end());
  return std::clamp(1.5f * *middle, 0.25f, 16.0f);
}

void GridBroadPhase::FindPairs(const std::vector<BroadPhaseBox>& boxes, std::vector<Pair>& out) {
  out.clear();
  const float cell = boxes.size() < 2 ? 0.0f : CellSize(boxes);
  if (cell <= 0.0f) return;  // no box may start a pair
  ListCells(boxes, cell);
  uint32_t buckets = 64;
  while (buckets < 2 * boxes.size())
    buckets *= 2;
  SortEntries(buckets);
  PairWithinCells(boxes, out);
  PairLarge(boxes, out);
}

void GridBroadPhase::ListCells(const std::vector<BroadPhaseBox>& boxes, float cell) {
  const size_t n = boxes.size();
  // Cells count from the lowest corner, so their coordinates are never negative.
  float lowX = std::numeric_limits<float>::max();
  float lowZ = std::numeric_limits<float>::max();
  float highX = std::numeric_limits<float>::lowest();
  float highZ = std::numeric_limits<float>::lowest();
  m_isLarge.assign(n, 0);
  for (size_t i = 0; i < n; ++i) {
    const Aabb& b = boxes[i].bounds;
    if (!Finite(b)) {
      m_isLarge[i] = 1;
      continue;
    }
    lowX = std::min(lowX, b.min.x);
    lowZ = std::min(lowZ, b.min.z);
    highX = std::max(highX, b.max.x);
    highZ = std::max(highZ, b.max.z);
  }
  cell = std::max({cell, (highX - lowX) / kMaxSpan, (highZ - lowZ) / kMaxSpan});
  const float inverse = 1.0f / cell;
  const auto cellOf = [&](float v, float low) { return static_cast<int32_t>((v - low) * inverse); };

  m_ranges.resize(n);
  m_entries.clear();
  for (uint32_t i = 0; i < n; ++i) {
    if (m_isLarge[i] != 0) continue;
    const Aabb& b = boxes[i].bounds;
    CellRange& r = m_ranges[i];
    r = {cellOf(b.min.x, lowX), cellOf(b.min.z, lowZ), cellOf(b.max.x, lowX), cellOf(b.max.z, lowZ)};
    if (int64_t{r.x1 - r.x0 + 1} * int64_t{r.z1 - r.z0 + 1} > kMaxCells) {
      m_isLarge[i] = 1;
      continue;
    }
    for (int32_t z = r.z0; z <= r.z1; ++z)
      for (int32_t x = r.x0; x <= r.x1; ++x)
        m_entries.push_back({x, z, i, 0});
  }
}

void GridBroadPhase::PairWithinCells(const std::vector<BroadPhaseBox>& boxes, std::vector<Pair>& out) const {
  for (size_t begin = 0; begin < m_entries.size();) {
    const uint32_t bucket = m_entries[begin].bucket;
    size_t end = begin + 1;
    while (end < m_entries.size() && m_entries[end].bucket == bucket)
      ++end;
    for (size_t p = begin; p + 1 < end; ++p) {
      const Entry& e = m_entries[p];
      const CellRange& ra = m_ranges[e.box];
      for (size_t q = p + 1; q < end; ++q) {
        const Entry& f = m_entries[q];
        if (f.x != e.x || f.z != e.z) continue;  // another cell of the same bucket
        const CellRange& rb = m_ranges[f.box];
        if (std::max(ra.x0, rb.x0) != e.x || std::max(ra.z0, rb.z0) != e.z) continue;  // found elsewhere
        if (Overlap(boxes[e.box].bounds, boxes[f.box].bounds) && Meets(boxes[e.box], boxes[f.box]))
          out.emplace_back(e.box, f.box);
      }
    }
    begin = end;
  }
}

void GridBroadPhase::PairLarge(const std::vector<BroadPhaseBox>& boxes, std::vector<Pair>& out) const {
  const auto n = static_cast<uint32_t>(boxes.size());
  for (uint32_t i = 0; i < n; ++i) {
    if (m_isLarge[i] == 0) continue;
    for (uint32_t j = 0; j < n; ++j) {
      if (j == i || (m_isLarge[j] != 0 && j < i)) continue;  // a pair of two large ones is the lower's
      if (Overlap(boxes[i].bounds, boxes[j].bounds) && Meets(boxes[i], boxes[j]))
        out.emplace_back(std::min(i, j), std::max(i, j));
    }
  }
}

void GridBroadPhase::SortEntries(uint32_t buckets) {
  // One stable counting pass by bucket: boxes were listed in index order and keep it in a bucket.
  int shift = 32;
  for (uint32_t b = buckets; b > 1; b /= 2)
    --shift;  // the hash's top bits pick the bucket
  m_counts.assign(buckets + 1, 0);
  for (Entry& e : m_entries) {
    e.bucket = (static_cast<uint32_t>(e.x) * 0x9E3779B1u ^ static_cast<uint32_t>(e.z) * 0x85EBCA77u) >> shift;
    ++m_counts[e.bucket + 1];
  }
  for (size_t k = 1; k <= buckets; ++k)
    m_counts[k] += m_counts[k - 1];
  m_scratch.resize(m_entries.size());
  for (const Entry& e : m_entries)
    m_scratch[m_counts[e.bucket]++] = e;
  m_entries.swap(m_scratch);
}

}  // namespace engine
