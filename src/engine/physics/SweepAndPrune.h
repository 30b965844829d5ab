// Broad phase: which bounding boxes overlap. Sweep and prune along one axis, rebuilt from scratch at
// every call: the boxes are sorted by their lower end on the axis where their centres spread the most,
// then swept with a list of boxes still open; only boxes that are open together are compared on the
// other two axes. Cost is O(n log n + k) for n boxes and k candidate pairs when the scene is spread
// out on that axis, as a flat play area is.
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
  void FindPairs(const std::vector<Aabb>& boxes, const std::vector<uint8_t>* eligible, std::vector<Pair>& out);

 private:
  struct Entry {
    float lower;
    float upper;
    uint32_t index;
  };
  std::vector<Entry> m_sorted;
  std::vector<uint32_t> m_open;
};

}  // namespace engine
