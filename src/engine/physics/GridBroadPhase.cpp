// The grid: cells of one size on x and z, chosen from the boxes that may start a pair (half as large
// again as their median width), so a mover covers about four cells and a cell holds a handful of
// boxes. Each box is listed in every cell it covers; the list is sorted by cell (a stable radix sort,
// so each cell's boxes keep their index order), and the boxes of a cell are compared with each
// other. A pair of boxes shares every cell of the overlap of their ranges; it is reported from the
// first of them only (the cell of the larger lower corner). A box over more than kMaxCells cells (a
// long wall with fine cells, or one reaching out of the map) is compared with every box instead.
// Boxes with bounds that are not finite go that way too, so they pair exactly as the sweep pairs them.
#include "engine/physics/GridBroadPhase.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

constexpr int64_t kMaxCells = 64;
/// Cells per axis at most, so a cell's key fits 32 bits.
constexpr float kMaxSpan = 60000.0f;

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
  const size_t n = boxes.size();
  float cell = n < 2 ? 0.0f : CellSize(boxes);
  if (cell <= 0.0f) return;  // no box may start a pair

  // The cells' extent, widened until it fits the keys.
  float lowX = 0.0f;
  float lowZ = 0.0f;
  float highX = 0.0f;
  float highZ = 0.0f;
  bool any = false;
  for (const BroadPhaseBox& b : boxes) {
    if (!Finite(b.bounds)) continue;
    lowX = any ? std::min(lowX, b.bounds.min.x) : b.bounds.min.x;
    lowZ = any ? std::min(lowZ, b.bounds.min.z) : b.bounds.min.z;
    highX = any ? std::max(highX, b.bounds.max.x) : b.bounds.max.x;
    highZ = any ? std::max(highZ, b.bounds.max.z) : b.bounds.max.z;
    any = true;
  }
  cell = std::max({cell, (highX - lowX) / kMaxSpan, (highZ - lowZ) / kMaxSpan});
  const float inverse = 1.0f / cell;
  const auto cellOf = [&](float v, float low) {
    return static_cast<int32_t>(std::floor((v - low) * inverse));
  };
  const int32_t spanX = any ? cellOf(highX, lowX) + 1 : 1;

  m_ranges.resize(n);
  m_large.clear();
  m_entries.clear();
  for (uint32_t i = 0; i < n; ++i) {
    const Aabb& b = boxes[i].bounds;
    if (!Finite(b)) {
      m_large.push_back(i);
      continue;
    }
    CellRange& r = m_ranges[i];
    r = {cellOf(b.min.x, lowX), cellOf(b.min.z, lowZ), cellOf(b.max.x, lowX), cellOf(b.max.z, lowZ)};
    if (int64_t{r.x1 - r.x0 + 1} * int64_t{r.z1 - r.z0 + 1} > kMaxCells) {
      m_large.push_back(i);
      continue;
    }
    for (int32_t z = r.z0; z <= r.z1; ++z)
      for (int32_t x = r.x0; x <= r.x1; ++x)
        m_entries.push_back(
            {static_cast<uint32_t>(z) * static_cast<uint32_t>(spanX) + static_cast<uint32_t>(x), i});
  }
  SortEntries();

  for (size_t begin = 0; begin < m_entries.size();) {
    const uint32_t key = m_entries[begin].cell;
    size_t end = begin + 1;
    while (end < m_entries.size() && m_entries[end].cell == key)
      ++end;
    const auto cx = static_cast<int32_t>(key % static_cast<uint32_t>(spanX));
    const auto cz = static_cast<int32_t>(key / static_cast<uint32_t>(spanX));
    for (size_t p = begin; p + 1 < end; ++p) {
      const uint32_t i = m_entries[p].box;
      const BroadPhaseBox& a = boxes[i];
      const CellRange& ra = m_ranges[i];
      for (size_t q = p + 1; q < end; ++q) {
        const uint32_t j = m_entries[q].box;
        const BroadPhaseBox& b = boxes[j];
        const CellRange& rb = m_ranges[j];
        if (std::max(ra.x0, rb.x0) != cx || std::max(ra.z0, rb.z0) != cz) continue;  // found elsewhere
        if (Overlap(a.bounds, b.bounds) && Meets(a, b)) out.emplace_back(i, j);
      }
    }
    begin = end;
  }

  for (const uint32_t i : m_large)
    for (uint32_t j = 0; j < n; ++j) {
      if (j == i) continue;
      const bool otherLarge = std::binary_search(m_large.begin(), m_large.end(), j);
      if (otherLarge && j < i) continue;  // that pair is the other one's
      if (Overlap(boxes[i].bounds, boxes[j].bounds) && Meets(boxes[i], boxes[j]))
        out.emplace_back(std::min(i, j), std::max(i, j));
    }
}

void GridBroadPhase::SortEntries() {
  // Least significant byte first; each pass is stable, so boxes stay in index order within a cell.
  uint32_t highest = 0;
  for (const Entry& e : m_entries)
    highest = std::max(highest, e.cell);
  m_scratch.resize(m_entries.size());
  for (int shift = 0; shift < 32 && (highest >> shift) != 0; shift += 8) {
    size_t counts[257] = {};
    for (const Entry& e : m_entries)
      ++counts[((e.cell >> shift) & 0xFFu) + 1];
    for (size_t k = 1; k < 257; ++k)
      counts[k] += counts[k - 1];
    for (const Entry& e : m_entries)
      m_scratch[counts[(e.cell >> shift) & 0xFFu]++] = e;
    m_entries.swap(m_scratch);
  }
}

}  // namespace engine
