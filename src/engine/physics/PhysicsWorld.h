// The physics facility of a scene: moves rigid bodies, keeps them out of solid colliders and reports
// trigger overlaps to scripts. Frame step 3 calls Step() once per fixed step, after the scripts'
// OnFixedStep.
#pragma once

#include <cstdint>
#include <deque>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/math/Types.h"
#include "engine/physics/Geometry.h"
#include "engine/physics/GridBroadPhase.h"
#include "engine/physics/SweepAndPrune.h"
#include "engine/physics/WorldShape.h"

namespace engine {

class Scene;
class SceneObject;
class Collider;
class Script;
class RigidBody;
struct TriggerContact;

struct RaycastHit {
  Collider* collider = nullptr;  ///< the collider hit (valid until the end of the frame)
  RigidBody* body = nullptr;     ///< its body, or null for a static collider
  Vec3 point{0.0f};
  Vec3 normal{0.0f};  ///< surface normal at the hit, facing the ray's origin side
  float distance = 0.0f;
};

class PhysicsWorld {
 public:
  explicit PhysicsWorld(Scene& scene);
  ~PhysicsWorld();
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  /// One fixed step of `fixedDeltaTime` seconds:
  ///  1. every simulated body (active, enabled, not kinematic) adds gravity (when it uses it) to its
  ///     velocity and moves by velocity × dt, frozen axes excepted;
  ///  2. bodies are pushed out of solid colliders (enabled, active, not triggers) of other objects and
  ///     out of each other, by the minimum translation, a few iterations; a static collider or a
  ///     kinematic body pushes fully, two simulated bodies share the push by mass (half each when
  ///     equal); the velocity loses the part that points into the contact; the ground plane y = 0
  ///     holds bodies that use gravity;
  ///  3. trigger callbacks run (see below).
  /// Called again from inside one of its own callbacks, it does nothing.
  ///
  /// Triggers. A pair is a trigger collider and any other active, enabled collider (trigger or not)
  /// whose owner differs — a collider's owner is its body's object, or its own object when static; so
  /// a body's colliders never pair with each other. Colliders whose layers do not meet
  /// (PhysicsLayers.h) neither pair nor push each other. Two triggers overlapping make one pair. Touching
  /// within kContactOffset counts as overlapping. Per step, each pair yields exactly one of:
  ///   OnTriggerEnter — the first step it overlaps;
  ///   OnTriggerStay  — every later step it still overlaps;
  ///   OnTriggerLeave — the first step it no longer does, or a side got disabled, deactivated or
  ///                    destroyed (at the next step), or at once when a side's collider is deleted
  ///                    (end of frame), while it still exists.
  /// Every Enter is followed by exactly one Leave. Order: all leaves of the step, then enters and stays,
  /// each by the pair's creation order (the lower Collider::Sequence() of the two, then the higher).
  /// Each pair notifies the side of the older collider first, then the other; a side is the scripts
  /// that handle triggers (Script::HandlesTriggers) of the collider's object, in component order,
  /// then those of its body's object if that is another one. Every such script that is not destroyed
  /// hears it, enabled or not, so enter and leave pair up across a disable; stays skip scripts that
  /// leave OnTriggerStay to the default (it would do nothing). The
  /// contact names the other collider, its owner and the owner's tag. An enter or stay is skipped
  /// when, by the time its turn comes, a side was disabled, deactivated or destroyed by an earlier
  /// callback (a skipped enter has no leave); once begun, it reaches both sides.
  /// Never from inside a step (a trigger callback): that breaks BG_ASSERT; a build that goes on ignores
  /// the nested call.
  void Step(float fixedDeltaTime);

  /// Nearest collider along the ray within `maxDistance` (world units; the ray's direction is
  /// normalised). Colliders the ray starts inside are not hit; the ground plane is not a collider
  /// (use IntersectRayPlane). Triggers are hit unless `hitTriggers` is false.
  bool Raycast(const Ray& ray, float maxDistance, RaycastHit& hit, bool hitTriggers = true) const;

  /// Gravity in units per second squared, (0, -9.81, 0) by default.
  Vec3 Gravity() const { return m_gravity; }
  void SetGravity(Vec3 gravity) { m_gravity = gravity; }
  /// Whether the plane y = 0 holds bodies that use gravity (on by default): a body's lowest point
  /// (of its solid colliders; its node when it has none) is kept at or above it.
  bool GroundPlane() const { return m_groundPlane; }
  void SetGroundPlane(bool on) { m_groundPlane = on; }
  /// Push-out passes per step (4 by default, at least 1).
  int SolverIterations() const { return m_iterations; }
  void SetSolverIterations(int iterations) { m_iterations = iterations < 1 ? 1 : iterations; }

  /// Trigger pairs that overlapped at the last step (entered and not yet left).
  size_t TriggerPairCount() const { return m_pairs.size() + m_restPairs.size(); }

  /// Called by a collider just before it is deleted: its open pairs end now (OnTriggerLeave to the
  /// surviving side's scripts that are not destroyed).
  void OnColliderRemoved(Collider& collider);

  /// Distance within which a trigger counts as touching (so a trigger as large as the solid collider
  /// it rides with still touches what that collider rests against).
  static constexpr float kContactOffset = 0.01f;

 private:
  enum class EventKind : uint8_t { Enter, Stay, Leave };

  struct PairKey {
    uint64_t first = 0;  // lower collider sequence
    uint64_t second = 0;
    bool operator==(const PairKey& o) const { return first == o.first && second == o.second; }
    bool operator<(const PairKey& o) const { return first != o.first ? first < o.first : second < o.second; }
  };

  struct PairRecord {
    PairKey key;
    Ref<Collider> first;  // the collider with the lower sequence
    Ref<Collider> second;
    Ref<SceneObject> firstOwner;
    Ref<SceneObject> secondOwner;
    // Which sides were sent an Enter, so a Leave is owed to them.
    bool enteredFirst = false;
    bool enteredSecond = false;
    bool resting = false;  // both colliders at rest: kept in m_restPairs
    bool Entered() const { return enteredFirst || enteredSecond; }
  };

  static bool KeyBefore(const PairRecord& x, const PairRecord& y) { return x.key < y.key; }

  struct PendingEvent {
    EventKind kind = EventKind::Enter;
    bool done = false;
    bool takesStay = false;  // Stay: a side had a script that takes stays when the step began
    uint32_t leaving = 0;    // Leave: the record in m_leaving (already out of m_pairs)
    PairKey key;
  };
  static bool EventBefore(const PendingEvent& x, const PendingEvent& y) { return x.key < y.key; }

  // A pair found overlapping this step: its key and its two proxies, lower sequence first.
  struct FoundPair {
    PairKey key;
    uint32_t first;
    uint32_t second;
  };

  struct BodyState {
    RigidBody* body = nullptr;
    Vec3 free{1.0f};
    Vec3 velocity{0.0f};       // simulated: as integrated, before the push-out
    float inverseMass = 0.0f;  // 0: not pushed
    float lowest = 0.0f;       // grounded: its lowest point as gathered (before the push-out)
    bool simulated = false;
    bool grounded = false;    // uses gravity, so the ground holds it
    uint32_t firstProxy = 0;  // its proxies in m_proxyOrder: solid ones, then triggers
    uint32_t proxyCount = 0;
    uint32_t solidCount = 0;
  };

  // The push-out works on compact arrays: per body its delta so far and its velocity (m_push, one
  // more entry at the end that stays zero for static shapes), per solid proxy what the test of a
  // pair reads (m_solverShapes). Shapes stay where they were gathered through all the passes and
  // are read offset by their body's delta; the proxies move once, after the passes.
  struct PushState {
    Vec3 delta{0.0f};     // accumulated push this step
    Vec3 free{1.0f};      // 1 for a free axis
    Vec3 velocity{0.0f};  // simulated bodies: written back after the passes
  };
  // An upright capsule (the crowd's bodies) is tested from these fields alone; any other pair
  // copies the proxies' shapes and offsets them.
  struct SolverShape {
    Aabb bounds;
    uint32_t push = 0;  // into m_push: its body's, or the static entry
    uint32_t proxy = 0;
    bool upright = false;  // a capsule whose core is vertical: x, z, its span low–high, radius
    float x = 0.0f;
    float z = 0.0f;
    float low = 0.0f;
    float high = 0.0f;
    float radius = 0.0f;
  };
  struct SolverContact {
    uint32_t first = 0;  // into m_solverShapes, first < second
    uint32_t second = 0;
    float firstShare = 0.0f;  // the part of a push each side takes, by inverse mass
    float secondShare = 0.0f;
  };

  struct Proxy {
    Collider* collider = nullptr;
    SceneObject* owner = nullptr;
    WorldShape shape;
    uint64_t sequence = 0;
    int32_t body = -1;   // index into m_bodies
    uint32_t layer = 1;  // bits, as in BroadPhaseBox
    uint32_t ignores = 0;
    bool trigger = false;
    bool shapeHeld = false;  // static, and its cached world shape was not recomputed this step
    bool resting = false;    // seen the same as at the last step (MarkResting)
    int8_t takesStay = -1;   // TakesStay of its side, looked up when it first meets a trigger pair
  };

  void GatherBodies();
  void Integrate(float dt);
  void GatherColliders();
  /// Each body's proxies as one run of m_proxyOrder (solid ones first) and where the ground meets it.
  void OrderProxiesByBody();
  /// Whether a listed static trigger is still as it was listed, its body aside (then it is not
  /// gathered).
  bool ListedStillResting(const Collider& collider, const Proxy& listed) const;
  /// Drops the listed triggers that were not confirmed this step, and lists this step's resting
  /// static triggers (after the trigger pass).
  void DropUnconfirmedListed();
  void ListRestingTriggers();
  /// A proxy by the trigger pass's numbering: m_proxies, then m_listed.
  Proxy& ProxyAt(uint32_t index) {
    return index < m_proxies.size() ? m_proxies[index] : m_listed[index - m_proxies.size()];
  }
  void ResolveContacts();
  void FindSolidContacts();
  bool PushApart(const SolverContact& c);
  bool ApplyGround();  // true when it lifted a body
  void WriteBodyPositions();
  void FindTriggerPairs();
  /// Which proxies are seen as they were at the last step (resting), into m_resting; renews the
  /// colliders' PairView of the others. Returns how many are not resting.
  size_t MarkResting();
  /// The overlapping pairs with a moving side, sorted by key, into m_found.
  void FindMovingPairs(size_t moving);
  /// m_found against the open pairs (m_pairs): the step's events, and the next m_pairs.
  void MergeOpenPairs(bool restChanged);
  /// The resting pairs with a side no longer at rest go back to m_pairs to be tested again.
  void PullRestPairs();
  /// Moves the records of `from` that `take` picks (it may edit them) into `into`, both sorted by
  /// key; the moved ones stay in m_scratchPairs. Whether any moved.
  template <typename Take>
  bool MovePairs(std::vector<PairRecord>& from, std::vector<PairRecord>& into, Take take);
  bool AtRest(uint64_t sequence) const;  // in m_restSorted
  /// Enters and stays of the resting pairs that need a look (m_restAttention).
  void AttendRestingPairs();
  /// Pairs of m_nextPairs that both sides hold at rest (carried this step) join m_restPairs.
  void SettleCarriedPairs();
  void DeliverPending();
  /// Stays of the resting pairs that had none this step, from m_pending[from] on (see DeliverPending).
  void SpliceRestingStays(size_t from);
  void DeliverLeave(const PairRecord& record);
  void DeliverEnterOrStay(EventKind kind, const PairKey& key);
  void DeliverSide(EventKind kind, const PairRecord& record, bool firstSide);
  bool PairStillUsable(const PairKey& key) const;
  PairRecord* FindPair(const PairKey& key);
  const PairRecord* FindPair(const PairKey& key) const;
  /// Whether a side of the pair has a script that takes stays (not IgnoresTriggerStay).
  bool SideTakesStay(const PairRecord& record, bool firstSide);
  bool TakesStay(SceneObject& object);
  /// A side: the collider's object, then its body's object when that is another one.
  bool TakesStay(SceneObject& self, SceneObject* owner);
  bool ProxyTakesStay(Proxy& proxy);

  Scene& m_scene;
  Vec3 m_gravity{0.0f, -9.81f, 0.0f};
  bool m_groundPlane = true;
  int m_iterations = 4;
  bool m_stepping = false;
  uint64_t m_stepCounter = 0;

  // Per-step scratch, kept to avoid reallocating every step.
  std::vector<BodyState> m_bodies;
  std::vector<Proxy> m_proxies;
  std::vector<uint32_t> m_proxyOrder;
  std::vector<BroadPhaseBox> m_boxes;
  std::vector<uint32_t> m_boundsProxy;
  std::vector<SweepAndPrune::Pair> m_candidates;
  std::vector<std::pair<uint32_t, uint32_t>> m_contacts;
  std::vector<PushState> m_push;            // per body, and the static entry last
  std::vector<SolverShape> m_solverShapes;  // the solid proxies, in m_boxes order
  std::vector<SolverContact> m_solverContacts;
  std::vector<uint32_t> m_contactStarts;
  std::vector<FoundPair> m_found;
  std::vector<PairRecord> m_nextPairs;
  std::vector<PairRecord> m_leaving;
  std::vector<PendingEvent> m_laterEvents;
  GridBroadPhase m_solidGrid;  // the push-out's, for a crowd
  SweepAndPrune m_solidSweep;  // the push-out's, for a few movers
  SweepAndPrune m_triggerBroadPhase;

  std::vector<PairRecord> m_pairs;  // open trigger pairs, sorted by key (but those of m_restPairs)

  // Colliders that do not move cost nothing per step. A collider seen at two steps in a row with the
  // same world shape, owner, layers and kind is at rest; a pair of two resting colliders stands as it
  // did at the last step, so it is neither tested nor merged again: its open pairs are kept apart in
  // m_restPairs, and the broad phase never pairs two resting boxes. When the set of resting colliders
  // changes, only the pairs of those that left or joined it are looked at again. Of the resting pairs
  // a step only looks at the few in m_restAttention: not entered yet (an enter was skipped), or with a
  // side that takes stays.
  //
  // Static triggers at rest (a pile of loose bricks, a field's zone) are not even gathered: listed
  // in m_listed after a step that found them resting, each later step only checks that its collider
  // is as it was listed (active, same layers, its cached shape still good, still static), and only
  // a step with something moving puts their boxes into the broad phase.
  std::vector<uint64_t> m_resting;      // this step's resting proxies' sequences, in gathering order
  std::vector<uint64_t> m_lastResting;  // the last step's
  std::vector<uint64_t> m_restAll;      // every resting collider's sequence (proxies and listed), sorted
  std::vector<uint64_t> m_restSorted;   // this step's m_restAll, on a step where the set changed
  std::vector<uint64_t> m_restLeft;     // sorted: resting at the last step, not at this one
  std::vector<Proxy> m_listed;          // static triggers at rest, by Collider::m_restSlot
  std::vector<BroadPhaseBox> m_listedBoxes;
  std::vector<uint64_t> m_listedConfirmed;         // the step each listed one was last confirmed at
  std::vector<uint64_t> m_listedIds;               // their ids in the broad phase, ascending
  uint64_t m_listings = 0;                         // how many were ever listed
  std::vector<uint64_t> m_boxIds;                  // the trigger broad phase's ids of its boxes
  bool m_listedChanged = false;                    // one was dropped or added since the last step
  uint64_t m_listedRevision = 0;                   // the components revision their takesStay are for
  uint64_t m_listedStaticRevision = ~uint64_t{0};  // the components revision they were all static at
  std::vector<PairRecord> m_restPairs;             // open pairs of two resting colliders, sorted by key
  std::vector<PairRecord> m_scratchPairs;
  std::vector<PairKey> m_restAttention;  // keys of resting pairs to look at, ascending
  std::vector<PairKey> m_scratchKeys;
  uint64_t m_attentionRevision = 0;  // the components revision m_restAttention was made at
  std::vector<PendingEvent> m_pending;
  std::vector<PendingEvent> m_spliced;
  std::vector<PendingEvent> m_splicedAll;
  // Recipient lists of DeliverSide, one per nesting level (a callback may delete a collider, which
  // delivers leaves from inside a delivery); kept between steps so a delivery allocates nothing.
  std::deque<std::vector<Ref<Script>>> m_recipientLists;  // a deque: deeper levels never move outer ones
  size_t m_deliveryDepth = 0;
  uint64_t m_pairsRevision = 0;  // moves whenever m_pairs changes

  // TakesStay per object, by its handle slot; current while generation and components revision match.
  // A crowd keeps thousands of pairs open whose scripts ignore stays: this lets each such stay go by
  // at the cost of two lookups instead of a walk over both objects' components.
  struct StayListeners {
    uint32_t generation = 0;
    uint32_t revision = 0;
    bool known = false;
    bool takes = false;
  };
  std::vector<StayListeners> m_stayListeners;
  // The scene's components revision when the proxies were gathered: while it holds, the proxies'
  // takesStay are current.
  uint64_t m_gatheredRevision = 0;
};

}  // namespace engine
