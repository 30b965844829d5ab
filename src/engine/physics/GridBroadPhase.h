// Broad phase on a uniform grid over the ground plane (x and z): which boxes overlap, as
// SweepAndPrune finds them, for a set of boxes that crowd together on a flat field. A sweep along one
// axis compares every box with all those level with it along that axis, which for a crowd pressing
// at the four walls of a base is a whole row of figures on each side; the grid compares a box with
// the few that share one of its cells.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/physics/SweepAndPrune.h"

namespace engine {

class GridBroadPhase {
 public:
  using Pair = SweepAndPrune::Pair;

  /// Every pair (i, j), i < j, of overlapping boxes (closed intervals on all three axes) into `out`
  /// (cleared first), leaving out pairs of two boxes that are not eligible, of two resting boxes, and
  /// pairs where either box ignores the other's layer. The order of the pairs is unspecified.
  void FindPairs(const std::vector<BroadPhaseBox>& boxes, std::vector<Pair>& out);

 private:
  struct CellRange {
    int32_t x0, z0, x1, z1;
  };
  struct Entry {
    int32_t x;  // the cell
    int32_t z;
    uint32_t box;
    uint32_t bucket;  // the cell's hash
  };
  // The stages of FindPairs: the cell size; every box's cells (or its mark as large); the entries
  // by bucket; the pairs of each cell; the pairs of the large boxes.
  float CellSize(const std::vector<BroadPhaseBox>& boxes);
  void ListCells(const std::vector<BroadPhaseBox>& boxes, float cell);
  void SortEntries(uint32_t buckets);
  void PairWithinCells(const std::vector<BroadPhaseBox>& boxes, std::vector<Pair>& out) const;
  void PairLarge(const std::vector<BroadPhaseBox>& boxes, std::vector<Pair>& out) const;

  std::vector<CellRange> m_ranges;
  std::vector<uint8_t> m_isLarge;
  std::vector<Entry> m_entries;
  std::vector<Entry> m_scratch;
  std::vector<uint32_t> m_counts;
  std::vector<float> m_extents;
};

}  // namespace engine
