// Broad phase: which axis-aligned bounding boxes overlap (sweep and prune). Keeps its sort order
// between calls, so feeding it the same boxes in the same order every step is about linear in time.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "engine/physics/WorldShape.h"

namespace engine {

/// A box and what it may pair with.
struct BroadPhaseBox {
  Aabb bounds;
  uint32_t layer = 1;    ///< its layer's bit
  uint32_t ignores = 0;  ///< layer bits it never pairs with
  bool eligible = true;  ///< a pair needs at least one eligible box
  bool resting = false;  ///< two resting boxes never pair (their pairs are kept elsewhere)
};

class SweepAndPrune {
 public:
  using Pair = std::pair<uint32_t, uint32_t>;

  /// Every pair (i, j), i < j, of overlapping boxes into `out` (cleared first), leaving out pairs of
  /// two boxes that are not eligible, of two resting boxes, and pairs where either box ignores the
  /// other's layer. `ids` (optional, one per box): what each box stands for, ascending and kept from
  /// call to call; with them the last call's order also survives boxes that come and go (bullets)
  /// instead of being sorted afresh. Ids that do not ascend are ignored.
  void FindPairs(const std::vector<BroadPhaseBox>& boxes, std::vector<Pair>& out,
                 const std::vector<uint64_t>* ids = nullptr);

 private:
  struct Entry {
    float lower;  // on the sweep axis
    float upper;
    float otherMin[2];  // the two other axes
    float otherMax[2];
    uint32_t index;
    uint32_t kind;  // index into m_kinds
  };
  // Boxes that pair alike: same layer, ignores, eligibility and rest.
  struct Kind {
    uint32_t layer;
    uint32_t ignores;
    bool eligible;
    bool resting;
  };
  void Fill(Entry& e, const BroadPhaseBox& box, uint32_t index) const;
  uint32_t KindOf(const BroadPhaseBox& box);
  // The stages of FindPairs: the kinds of this call and which can pair; the sweep axis (and whether
  // last call's order is worth keeping); the entries sorted along it; the sweep itself.
  void ClassifyKinds(const std::vector<BroadPhaseBox>& boxes);
  int SweepAxis(const std::vector<BroadPhaseBox>& boxes, bool& keepOrder) const;
  void SortAlong(const std::vector<BroadPhaseBox>& boxes, int axis, bool keepOrder);
  /// Last call's entries renumbered for this call's boxes by their (ascending) ids: gone ones
  /// dropped, new ones appended.
  void Renumber(const std::vector<uint64_t>& ids);
  void Sweep(std::vector<Pair>& out);

  int m_axis = 0;
  std::vector<Entry> m_sorted;
  std::vector<Kind> m_kinds;
  std::vector<uint8_t> m_meets;            // m_kinds² flags: whether two kinds can pair
  std::vector<std::vector<Entry>> m_open;  // per kind, boxes still open in the sweep
  std::vector<uint32_t> m_kindOfBox;       // per box of this call
  std::vector<uint64_t> m_ids;             // the last call's ids, by box (empty: none given)
  std::vector<uint32_t> m_renumber;        // last call's box -> this call's, or kGone
  std::vector<uint8_t> m_seen;             // per box of this call: it was in the last call
};

}  // namespace engine
