// Broad phase: which axis-aligned bounding boxes overlap (sweep and prune). Keeps its sort order
// between calls, so feeding it the same boxes in the same order every step is about linear in time.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "engine/physics/WorldShape.h"

namespace engine {

class SweepAndPrune {
 public:
  using Pair = std::pair<uint32_t, uint32_t>;

  /// Every pair (i, j), i < j, of overlapping boxes, into `out` (cleared first). With `eligible` set,
  /// a pair is reported only when at least one of its two boxes is marked eligible.
  void FindPairs(const std::vector<Aabb>& boxes, const std::vector<uint8_t>* eligible,
                 std::vector<Pair>& out);

 private:
  struct Entry {
    float lower;  // on the sweep axis
    float upper;
    float otherMin[2];  // the two other axes
    float otherMax[2];
    uint32_t index;
    uint32_t eligible;
  };
  void Fill(Entry& e, const Aabb& box, uint32_t index, bool eligible) const;

  int m_axis = 0;
  std::vector<Entry> m_sorted;
  std::vector<Entry> m_open;
};

}  // namespace engine
